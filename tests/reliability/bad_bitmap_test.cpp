// The packed-DIB reader behind LoadImageA, given bitmaps that lie: one table, each row
// the bytes and the answer. Truncations, unknown depths and compressions and the plain
// size limits are in the GDI layer's own tests; these are the lies around them, and
// every accepted bitmap must hold all the pixels it claims (ASan watches the copy).
#include <gtest/gtest.h>

#include <string>

#include "bytes.h"
#include "win32/gdi.h"

namespace {

using rel::Bytes;
using rel::Put16;
using rel::Put32;

struct Header {
  uint32_t size = 40;
  int32_t width = 4;
  int32_t height = 4;
  uint32_t bpp = 24;
  uint32_t compression = BI_RGB;
  uint32_t sizeImage = 0;
  uint32_t colorsUsed = 0;
};

uint64_t Stride(int64_t width, uint32_t bpp) { return ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4; }

// The header, `tableEntries` colours, then `pixelBytes` of pixels (by default all the
// header asks for, when that is small).
Bytes Dib(const Header& h, size_t tableEntries = 0, int64_t pixelBytes = -1) {
  Bytes b;
  Put32(b, h.size);
  Put32(b, static_cast<uint32_t>(h.width));
  Put32(b, static_cast<uint32_t>(h.height));
  Put16(b, 1);
  Put16(b, h.bpp);
  Put32(b, h.compression);
  Put32(b, h.sizeImage);
  Put32(b, 2834);
  Put32(b, 2834);
  Put32(b, h.colorsUsed);
  Put32(b, 0);
  b.resize(h.size, 0);
  for (size_t i = 0; i < tableEntries; ++i) Put32(b, 0x00102030u + static_cast<uint32_t>(i));
  if (pixelBytes < 0) {
    uint64_t rows = static_cast<uint64_t>(h.height < 0 ? -static_cast<int64_t>(h.height) : h.height);
    pixelBytes = static_cast<int64_t>(Stride(h.width, h.bpp) * rows);
  }
  b.resize(b.size() + static_cast<size_t>(pixelBytes), 0x5A);
  return b;
}

Bytes CoreDib(uint16_t width, uint16_t height, uint16_t bpp, size_t pixelBytes) {
  Bytes b;
  Put32(b, 12);
  Put16(b, width);
  Put16(b, height);
  Put16(b, 1);
  Put16(b, bpp);
  b.resize(b.size() + pixelBytes, 0);
  return b;
}

struct Answer {
  bool accepted;
  int width, height, bpp;
};
constexpr Answer kRefused{false, 0, 0, 0};

TEST(BadInputBitmap, EachLieGetsItsAnswer) {
  Header good;
  auto with = [&](auto change) {
    Header h = good;
    change(h);
    return h;
  };
  struct Case {
    std::string what;
    Bytes bytes;
    Answer answer;
  };
  // clang-format off
  const Case cases[] = {
      {"as it should be", Dib(good), {true, 4, 4, 24}},
      {"a whole .bmp file, its file header in front", [&] {
         Bytes b = {'B', 'M', 0x66, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
         Bytes dib = Dib(good);
         b.insert(b.end(), dib.begin(), dib.end());
         return b;
       }(), kRefused},
      // The image size field is not trusted: the pixels are counted from the header.
      {"image size claims 4 GB, the pixels are all there",
       Dib(with([](Header& h) { h.sizeImage = UINT32_MAX; })), {true, 4, 4, 24}},
      {"image size claims 1 byte, the pixels are all there",
       Dib(with([](Header& h) { h.sizeImage = 1; })), {true, 4, 4, 24}},
      {"image size right, the pixels one row short",
       Dib(with([](Header& h) { h.sizeImage = 48; }), 0, 36), kRefused},
      {"256 colours claimed, 2 there",
       Dib(with([](Header& h) { h.bpp = 8; h.colorsUsed = 256; }), 2), kRefused},
      // No reader can tell these from a table of 256 followed by the pixels: the header
      // decides, and every byte read lies inside the buffer.
      {"256 colours claimed, 2 written, enough bytes after them for the rest and the pixels",
       Dib(with([](Header& h) { h.bpp = 8; h.colorsUsed = 256; }), 2, 2048), {true, 4, 4, 8}},
      {"2 colours used at 8 bits, the table as long as that",
       Dib(with([](Header& h) { h.bpp = 8; h.colorsUsed = 2; }), 2), {true, 4, 4, 8}},
      {"top-down, every row there", Dib(with([](Header& h) { h.height = -3; })), {true, 4, 3, 24}},
      {"top-down, the last row missing", Dib(with([](Header& h) { h.height = -3; }), 0, 32), kRefused},
      {"65535 x 65535 in a core header", CoreDib(65535, 65535, 24, 64), kRefused},
      {"1 x 2^31-1 rows", Dib(with([](Header& h) { h.width = 1; h.height = INT32_MAX; }), 0, 64), kRefused},
      {"2^31-1 x 2^31-1 at 32 bits: the byte count nears 2^64",
       Dib(with([](Header& h) { h.width = INT32_MAX; h.height = INT32_MAX; h.bpp = 32; }), 0, 64), kRefused},
      {"just over 64 MiB of pixels", Dib(with([](Header& h) { h.width = 8192; h.height = 8193; h.bpp = 8; }), 0, 64),
       kRefused},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rel::Exact exact(c.bytes);
    HBITMAP bitmap = Win32CreateBitmapFromPackedDib(exact.data(), exact.size());
    ASSERT_EQ(bitmap != nullptr, c.answer.accepted);
    if (bitmap == nullptr) continue;
    BITMAP bm{};
    ASSERT_NE(GetObjectA(bitmap, sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidth, c.answer.width);
    EXPECT_EQ(bm.bmHeight, c.answer.height);
    EXPECT_EQ(bm.bmBitsPixel, c.answer.bpp);
    EXPECT_TRUE(DeleteObject(bitmap));
  }
}

}  // namespace
