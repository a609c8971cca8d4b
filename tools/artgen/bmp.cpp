/*
 * Serialises pictures into the byte layouts of .bmp and .ico files, in memory only. Both formats
 * share the same info header and the same rule for row lengths, and both store rows bottom-up, so
 * the pixel loops run from the last row to the first. An .ico is built from finished image blocks,
 * because its directory must state each block's size and offset before the blocks themselves.
 */
#include "bmp.h"

#include "bytes_out.h"

namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPixelsPerMetre = 2834;  // 72 dots per inch

// Rounds a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, so 16 bytes for 15 of pixels.
uint32_t RowBytes(int width, int bits) { return (static_cast<uint32_t>(width) * bits + 31) / 32 * 4; }

void InfoHeader(ByteWriter& out, int width, int height, int bits, uint32_t imageSize, uint32_t ppm) {
  out.u32(kInfoHeaderSize);
  out.u32(static_cast<uint32_t>(width));
  out.u32(static_cast<uint32_t>(height));
  out.u16(1);     // planes
  out.u16(bits);  // bits per pixel
  out.u32(0);     // BI_RGB
  out.u32(imageSize);
  out.u32(ppm);
  out.u32(ppm);
  out.u32(0);  // colours used: all that the bit depth allows
  out.u32(0);  // colours important: all
}

}  // namespace

const Rgb kIconPalette[16] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

std::vector<uint8_t> EncodeBmp24(const Image& image) {
  const uint32_t row = RowBytes(image.width, 24);
  const uint32_t imageSize = row * static_cast<uint32_t>(image.height);
  const uint32_t offBits = 14 + kInfoHeaderSize;
  ByteWriter out;
  out.u8('B');
  out.u8('M');
  out.u32(offBits + imageSize);
  out.u32(0);  // reserved
  out.u32(offBits);
  InfoHeader(out, image.width, image.height, 24, imageSize, kPixelsPerMetre);
  for (int y = image.height - 1; y >= 0; --y) {
    const size_t start = out.size();
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.at(x, y);
      out.u8(p.b);
      out.u8(p.g);
      out.u8(p.r);
    }
    // Padding is counted from the row's start, not the file's: the 54 header bytes are no multiple
    // of 4.
    out.pad_from(start, 4);
  }
  return out.take();
}

std::vector<uint8_t> EncodeIconImage(const IconImage& image) {
  const int n = image.size;
  const uint32_t xorRow = RowBytes(n, 4);
  const uint32_t andRow = RowBytes(n, 1);
  ByteWriter out;
  // Icons carry no resolution; the height counts the colour rows and the mask rows.
  InfoHeader(out, n, 2 * n, 4, (xorRow + andRow) * n, 0);
  for (const Rgb& c : kIconPalette) {
    out.u8(c.b);
    out.u8(c.g);
    out.u8(c.r);
    out.u8(0);
  }
  for (int y = n - 1; y >= 0; --y) {
    const size_t start = out.size();
    for (int x = 0; x < n; x += 2) {
      const size_t i = static_cast<size_t>(y) * n + x;
      // Transparent pixels are black in the colour rows, as the mask expects.
      uint8_t hi = image.transparent[i] ? 0 : image.index[i];
      // An odd width leaves the last low nibble 0. Indexes must stay below 16 to fit: 9 then 15
      // gives 0x9F.
      uint8_t lo = (x + 1 < n && !image.transparent[i + 1]) ? image.index[i + 1] : 0;
      out.u8(static_cast<uint8_t>(hi << 4 | lo));
    }
    out.pad_from(start, 4);
  }
  for (int y = n - 1; y >= 0; --y) {
    const size_t start = out.size();
    for (int x = 0; x < n; x += 8) {
      // The leftmost pixel takes the highest bit, so transparency in only the first and third of
      // eight gives 0xA0.
      uint8_t bits = 0;
      for (int b = 0; b < 8 && x + b < n; ++b)
        if (image.transparent[static_cast<size_t>(y) * n + x + b]) bits |= static_cast<uint8_t>(0x80 >> b);
      out.u8(bits);
    }
    out.pad_from(start, 4);
  }
  return out.take();
}

std::vector<uint8_t> EncodeIco(const std::vector<IconImage>& images) {
  std::vector<std::vector<uint8_t>> encoded;
  for (const IconImage& image : images) encoded.push_back(EncodeIconImage(image));
  ByteWriter out;
  out.u16(0);  // reserved
  out.u16(1);  // an icon, not a cursor
  out.u16(static_cast<uint32_t>(images.size()));
  // Image data starts after the 6-byte header and a 16-byte entry per image: with two images the
  // first lies at 38. The blocks must be appended below in the same order as these entries.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    out.u8(static_cast<uint32_t>(images[i].size));
    out.u8(static_cast<uint32_t>(images[i].size));
    out.u8(16);  // colours
    out.u8(0);
    out.u16(1);  // planes
    out.u16(4);  // bits per pixel
    out.u32(static_cast<uint32_t>(encoded[i].size()));
    out.u32(offset);
    offset += static_cast<uint32_t>(encoded[i].size());
  }
  std::vector<uint8_t> bytes = out.take();
  for (const auto& e : encoded) bytes.insert(bytes.end(), e.begin(), e.end());
  return bytes;
}
