/*
 * Converts one character at a time by way of UTF-16: each pass of the loop measures a character by
 * its first byte, widens it, narrows it to UTF-8 and only then moves the caller's pointers and
 * counts. Nothing is kept between calls, so the handle is a mere marker to compare with.
 */
#include "iconv.h"

#include <cerrno>
#include <cstring>

#include "windows/win32api.h"

namespace {

constexpr UINT kKorean = 949;
// Never dereferenced; it only has to differ from null and from the -1 that reports failure.
PelluxIconv* const kConverter = reinterpret_cast<PelluxIconv*>(1);

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

}  // namespace

iconv_t iconv_open(const char* tocode, const char* fromcode) {
  if (tocode == nullptr || fromcode == nullptr || std::strcmp(tocode, "UTF-8") != 0 ||
      std::strcmp(fromcode, "CP949") != 0) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
  }
  return kConverter;
}

size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft) {
  if (cd != kConverter) {
    errno = EBADF;
    return static_cast<size_t>(-1);
  }
  if (inbuf == nullptr || *inbuf == nullptr) return 0;
  while (*inbytesleft > 0) {
    const auto* in = reinterpret_cast<const unsigned char*>(*inbuf);
    const int length = IsLeadByte(in[0]) ? 2 : 1;
    // A lead byte with one byte left (2 > 1) stays unconsumed, so the caller can pass it again
    // with its second byte.
    if (static_cast<size_t>(length) > *inbytesleft) {
      errno = EINVAL;
      return static_cast<size_t>(-1);
    }
    WCHAR wide[2];
    const int units = MultiByteToWideChar(kKorean, MB_ERR_INVALID_CHARS, *inbuf, length, wide, 2);
    if (units <= 0) {
      errno = EILSEQ;
      return static_cast<size_t>(-1);
    }
    char utf8[8];
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, units, utf8, sizeof utf8, nullptr, nullptr);
    if (bytes <= 0) {
      errno = EILSEQ;
      return static_cast<size_t>(-1);
    }
    // Tested before the copy, so a character that does not fit is neither written in part nor
    // consumed.
    if (static_cast<size_t>(bytes) > *outbytesleft) {
      errno = E2BIG;
      return static_cast<size_t>(-1);
    }
    std::memcpy(*outbuf, utf8, static_cast<size_t>(bytes));
    *outbuf += bytes;
    *outbytesleft -= static_cast<size_t>(bytes);
    *inbuf += length;
    *inbytesleft -= static_cast<size_t>(length);
  }
  return 0;
}

int iconv_close(iconv_t cd) {
  if (cd != kConverter) {
    errno = EBADF;
    return -1;
  }
  return 0;
}
