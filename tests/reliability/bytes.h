// Little-endian byte building for the bad-input tables, and a copy of exactly a given
// size so that AddressSanitizer sees a read past the end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "../gdi/dib_builder.h"
#include "win32/types.h"

namespace rel {

// The byte builders of the GDI tests, and the few more these tables need.
using testdib::Bytes;
using testdib::Poke32;
using testdib::Put16;
using testdib::Put32;

inline void Poke16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
inline uint32_t Peek32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// A heap block of exactly bytes.size() bytes (one for an empty input).
class Exact {
 public:
  explicit Exact(const Bytes& bytes) : size_(bytes.size()), data_(new BYTE[bytes.empty() ? 1 : bytes.size()]) {
    std::copy(bytes.begin(), bytes.end(), data_.get());
  }
  const BYTE* data() const { return data_.get(); }
  DWORD size() const { return static_cast<DWORD>(size_); }

 private:
  size_t size_;
  std::unique_ptr<BYTE[]> data_;
};

}  // namespace rel
