// Little-endian byte output for the file formats the generator writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class ByteWriter {
 public:
  void u8(uint32_t v) { bytes_.push_back(static_cast<uint8_t>(v)); }
  void u16(uint32_t v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(uint32_t v) {
    u16(v);
    u16(v >> 16);
  }
  // Zeros until the output has grown by a multiple of `multiple` since `start`.
  void pad_from(size_t start, size_t multiple) {
    while ((bytes_.size() - start) % multiple != 0) u8(0);
  }
  size_t size() const { return bytes_.size(); }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};
