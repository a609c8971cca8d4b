// The shape of a character of code page 949, for the two decoders of its text (the
// kernel's MultiByteToWideChar and the font engine's): a character iconv refuses takes the
// bytes of that shape, so both show it as one mark and go on at the same byte. glibc's
// converter passes over some unassigned pairs (0xA2 0xE8) and stops before others (0xC9
// 0xA1, the rows of characters users define), whose second byte would otherwise be taken
// as a lead. Not a Win32 call: plain C++ inside the subset.
#pragma once

#include <cstddef>

namespace w32 {

// A byte that may follow a lead byte: A-Z, a-z, or 0x81 to 0xFE.
inline bool IsCp949Trail(unsigned char b) {
  return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
}

// How many of the left bytes at bytes a refused character takes: a lead byte (0x81 to
// 0xFE) and a byte that may follow it are one pair; any other byte is alone.
inline size_t Cp949RefusedLength(const char* bytes, size_t left) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  return lead >= 0x81 && lead <= 0xFE && left > 1 && IsCp949Trail(static_cast<unsigned char>(bytes[1])) ? 2 : 1;
}

}  // namespace w32
