// Little-endian reads from a buffer of known size; each one fails rather than reading
// past the end. Offsets are checked without overflow.
#pragma once

#include <cstddef>

#include "win32/types.h"

inline bool Fits(size_t size, size_t offset, size_t length) { return offset <= size && length <= size - offset; }

inline bool ReadU8(const BYTE* p, size_t size, size_t offset, BYTE* out) {
  if (!Fits(size, offset, 1)) return false;
  *out = p[offset];
  return true;
}

inline bool ReadU16(const BYTE* p, size_t size, size_t offset, WORD* out) {
  if (!Fits(size, offset, 2)) return false;
  *out = static_cast<WORD>(p[offset] | p[offset + 1] << 8);
  return true;
}

inline bool ReadU32(const BYTE* p, size_t size, size_t offset, DWORD* out) {
  if (!Fits(size, offset, 4)) return false;
  *out = static_cast<DWORD>(p[offset]) | static_cast<DWORD>(p[offset + 1]) << 8 |
         static_cast<DWORD>(p[offset + 2]) << 16 | static_cast<DWORD>(p[offset + 3]) << 24;
  return true;
}

// Unchecked: for offsets already known to lie inside the buffer.
inline WORD PeekU16(const BYTE* p, size_t offset) { return static_cast<WORD>(p[offset] | p[offset + 1] << 8); }
