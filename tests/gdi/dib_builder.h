// Test helpers: packed DIBs and .res files built byte by byte, so each test states the
// exact bytes it feeds the parser.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "win32/types.h"

namespace testdib {

using Bytes = std::vector<BYTE>;

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<BYTE>(v));
  b.push_back(static_cast<BYTE>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void Poke32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

inline int Stride(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

struct Dib {
  int width = 1;
  int height = 1;  // negative: top-down
  int bpp = 24;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  std::vector<RGBQUAD> palette;  // written as given
  std::vector<uint32_t> masks;   // written after the header when non-empty
  Bytes pixels;                  // rows as stored; sized from the header when empty

  Bytes Build() const {
    Bytes b;
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bpp));
    Put32(b, compression);
    Put32(b, 0);  // biSizeImage
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, colorsUsed);
    Put32(b, 0);
    for (uint32_t m : masks) Put32(b, m);
    for (const RGBQUAD& q : palette) {
      b.push_back(q.rgbBlue);
      b.push_back(q.rgbGreen);
      b.push_back(q.rgbRed);
      b.push_back(q.rgbReserved);
    }
    if (pixels.empty()) {
      b.resize(b.size() + static_cast<size_t>(Stride(width, bpp)) * (height < 0 ? -height : height));
    } else {
      b.insert(b.end(), pixels.begin(), pixels.end());
    }
    return b;
  }
};

// A .res file: the empty first entry, then RT_BITMAP entries with numeric names.
class ResFile {
 public:
  ResFile() { Entry(0, 0, {}, 0, 0); }
  ResFile& Bitmap(uint16_t id, const Bytes& data) {
    Entry(2, id, data);
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  void Entry(uint16_t type, uint16_t name, const Bytes& data, uint16_t flags = 0x1030, uint16_t language = 0x0412) {
    Put32(bytes_, static_cast<uint32_t>(data.size()));
    Put32(bytes_, 32);  // header size: the fields below with numeric type and name
    Put16(bytes_, 0xFFFF);
    Put16(bytes_, type);
    Put16(bytes_, 0xFFFF);
    Put16(bytes_, name);
    Put32(bytes_, 0);  // data version
    Put16(bytes_, flags);
    Put16(bytes_, language);
    Put32(bytes_, 0);  // version
    Put32(bytes_, 0);  // characteristics
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }
  Bytes bytes_;
};

}  // namespace testdib
