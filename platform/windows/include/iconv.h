// The one conversion pellux-sim asks of iconv, code page 949 to UTF-8, over the system's
// own code-page tables (MultiByteToWideChar). Built for Windows only, where the C library
// has no iconv; the calls behave as POSIX says for what pellux-sim does with them.
#pragma once

#include <cstddef>

typedef struct PelluxIconv* iconv_t;

// "UTF-8" from "CP949" only; (iconv_t)-1 with errno EINVAL for anything else.
iconv_t iconv_open(const char* tocode, const char* fromcode);
// Converts whole characters; stops with -1 and errno EILSEQ at a byte sequence that is
// not code page 949, EINVAL at a character cut off by the end of the input, E2BIG when
// the output is full. NULL input resets the state (there is none).
size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft);
int iconv_close(iconv_t cd);
