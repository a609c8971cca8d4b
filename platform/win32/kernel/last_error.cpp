/*
 * Keeps a last error for each thread, as a code plus a text tied to one particular code, and turns
 * codes into messages. SetLastErrorWithText stores both; FormatMessageA uses that text when it is
 * asked for the matching code and otherwise falls back to a fixed table. Its own failures go
 * through SetLastError, so they replace the code the caller would read next.
 */
#include "win32/kernel/last_error.h"

#include <cstring>

#include "win32/kernel.h"

namespace {

struct LastError {
  DWORD code = ERROR_SUCCESS;
  DWORD text_code = ERROR_SUCCESS;  // the code the text below belongs to
  std::string text;
};

thread_local LastError last;

const char* GeneralMeaning(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS: return "the operation completed successfully";
    case ERROR_NOT_ENOUGH_MEMORY: return "not enough memory";
    case ERROR_INVALID_DATA: return "the data is invalid";
    case ERROR_INVALID_PARAMETER: return "the parameter is incorrect";
    case ERROR_INSUFFICIENT_BUFFER: return "the buffer is too small";
    case ERROR_RESOURCE_TYPE_NOT_FOUND: return "the resource cannot be found";
    case ERROR_DEVICE_NOT_AVAILABLE: return "the device is not available";
    default: return nullptr;
  }
}

}  // namespace

DWORD GetLastError(void) { return last.code; }

// The stored text and its text_code stay, so the detailed message can still be fetched after a
// later plain error.
void SetLastError(DWORD dwErrCode) { last.code = dwErrCode; }

void SetLastErrorWithText(DWORD code, const std::string& text) {
  last.code = code;
  last.text_code = code;
  last.text = text;
}

DWORD FormatMessageA(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPSTR lpBuffer, DWORD nSize, va_list*) {
  if ((dwFlags & ~DWORD{FORMAT_MESSAGE_IGNORE_INSERTS}) != FORMAT_MESSAGE_FROM_SYSTEM || lpBuffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string text;
  if (dwMessageId == last.text_code && !last.text.empty()) {
    text = last.text;
  } else if (const char* meaning = GeneralMeaning(dwMessageId)) {
    text = meaning;
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);  // no message for this code
    return 0;
  }
  // The size must include the NUL: a text of 10 characters needs nSize 11, and the call then
  // returns 10.
  if (text.size() + 1 > nSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpBuffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}
