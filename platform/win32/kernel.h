// The kernel calls the programs use: the millisecond tick counter, the thread's last
// error with its text, the environment and the code-page conversion.
#pragma once

#include <cstdarg>

#include "win32/types.h"

// Milliseconds of a monotonic clock, truncated to 32 bits; wraps after 49.7 days.
DWORD GetTickCount(void);

// The calling thread's last error code, as the calls that fail set it.
DWORD GetLastError(void);
void SetLastError(DWORD dwErrCode);

#define ERROR_SUCCESS 0L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_DEVICE_NOT_AVAILABLE 4319L

#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000

// The text of an error code, without a line end, into lpBuffer (nSize bytes with the
// terminating zero); only FORMAT_MESSAGE_FROM_SYSTEM, with or without
// FORMAT_MESSAGE_IGNORE_INSERTS. For the code that the calling thread's last failure set,
// the text says what went wrong in that failure (which display, which template); for
// other codes it is the code's general meaning. The length written without the zero, or
// 0 (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER) when nothing could be.
DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPSTR lpBuffer,
                     DWORD nSize, va_list* Arguments);

// Code-page bytes to UTF-16, as Windows converts them. Only code page 949 (Korean) is
// known here; any other gives 0. A byte that is not code page 949 becomes U+FFFD. With
// cchWideChar 0 the result is the room needed; when the room is too small, 0.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, WCHAR* lpWideCharStr,
                        int cchWideChar);

#define CP_UTF8 65001

// UTF-16 to code-page bytes, as Windows converts them. Only CP_UTF8 is known here; any
// other code page, or a default character asked for (which CP_UTF8 does not take), gives
// 0. A lone surrogate becomes U+FFFD. cchWideChar -1 converts up to and with the
// terminating NUL. With cbMultiByte 0 the result is the room needed; when the room is
// too small, 0.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, const WCHAR* lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar);

// Sets the process's environment variable lpName to lpValue, or removes it when lpValue
// is NULL. FALSE for a name that is empty or holds '='.
BOOL SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue);

// Not Win32: called first by the entry point. Standard input, output and error that the
// process was started without (closed by whoever started it) are opened on /dev/null.
// Else the first files the program opens would take their descriptors: its messages to
// standard error would go into a recording being written, or into the display's
// connection. A Windows program's files never take the standard handles' places.
void Win32OpenStandardFiles(void);

// Not Win32: SIGINT and SIGTERM (Ctrl+C in a terminal, a session's end) as a request to
// close the window, whenever they come. Left to themselves they would end the process at
// once, and a recording being made would be left half made. The entry point catches them
// (Win32CatchQuitSignals) before the program makes any file; the window layer lets SDL's
// own handlers, which make them a quit, take over as its video starts, and makes a
// WM_CLOSE of each one caught before that (Win32TakeQuitSignal: TRUE once for each).
// Win32HandOverQuitSignals(install) blocks them, lets the program's handlers go, calls
// install, which must put others in place without starting a process or a thread or
// waiting, and lets them come again (one sent meanwhile arrives then): no moment is
// without a handler. A signal the process was started with ignored stays ignored.
void Win32CatchQuitSignals(void);
void Win32HandOverQuitSignals(void (*install)(void));
BOOL Win32TakeQuitSignal(void);
