/*
 * Converts pixels between a bitmap's own layout and 0x00RRGGBB colours. PixelFormat::Make checks
 * the channel masks once, and the scaling helpers then rely on them without testing again. ReadRow
 * decodes a run of pixels through a PixelView, and RowWriter encodes one, going through
 * NearestIndex where the format has a palette. Neither clips: the caller must keep the run inside
 * the view.
 */
#include "pixel_format.h"

#include <bit>
#include <climits>
#include <cstring>

namespace w32gdi {

namespace {

bool MakeChannel(uint32_t mask, int bpp, Channel* out) {
  if (mask == 0) return false;
  // The depth test comes first because shifting a 32-bit value by 32 is undefined.
  if (bpp < 32 && (mask >> bpp) != 0) return false;
  int shift = std::countr_zero(mask);
  uint32_t run = mask >> shift;
  // A solid run plus one shares no bit with it: 0x03E0 shifts down to 0x1F, and 0x1F & 0x20 is 0,
  // while 101 & 110 in binary leaves 100. A full 32-bit run wraps to 0 and passes.
  if ((run & (run + 1)) != 0) return false;  // not one contiguous run of bits
  *out = Channel{mask, shift, std::popcount(mask)};
  return true;
}

uint32_t MaxOf(const Channel& c) { return c.bits >= 32 ? UINT32_MAX : (1u << c.bits) - 1; }

// Channel value to 8 bits and back, rounding to the nearest step.
inline uint32_t Expand(uint32_t pixel, const Channel& c) {
  // Never 0 for a channel from MakeChannel, which refuses empty masks, so the division below is
  // sound. The 64-bit type keeps v * 255 from overflowing for wide channels.
  uint64_t max = MaxOf(c);
  uint64_t v = (pixel & c.mask) >> c.shift;
  return static_cast<uint32_t>((v * 255 + max / 2) / max);
}
inline uint32_t Reduce(uint32_t value8, const Channel& c) {
  uint64_t max = MaxOf(c);
  // With 5 bits, 132 becomes (132 * 31 + 127) / 255 = 16, and Expand turns 16 back into (16 * 255
  // + 15) / 31 = 132.
  return static_cast<uint32_t>((value8 * max + 127) / 255) << c.shift;
}

inline Rgb FromQuad(const RGBQUAD& q) { return (Rgb{q.rgbRed} << 16) | (Rgb{q.rgbGreen} << 8) | q.rgbBlue; }

inline Rgb FromMasked(uint32_t pixel, const PixelFormat& f) {
  return (Expand(pixel, f.red) << 16) | (Expand(pixel, f.green) << 8) | Expand(pixel, f.blue);
}
inline uint32_t ToMasked(Rgb c, const PixelFormat& f) {
  return Reduce((c >> 16) & 0xFF, f.red) | Reduce((c >> 8) & 0xFF, f.green) | Reduce(c & 0xFF, f.blue);
}

}  // namespace

// Builds the format in a local, so *out is left untouched on failure.
bool PixelFormat::Make(int bpp, const uint32_t* masks, PixelFormat* out) {
  PixelFormat f;
  f.bpp = bpp;
  switch (bpp) {
    case 4:
    case 8:
    case 24:
      if (masks != nullptr) return false;
      break;
    case 16:
    case 32: {
      static const uint32_t kRgb16[3] = {0x7C00, 0x03E0, 0x001F};
      static const uint32_t kRgb32[3] = {0xFF0000, 0x00FF00, 0x0000FF};
      const uint32_t* m = masks != nullptr ? masks : (bpp == 16 ? kRgb16 : kRgb32);
      if (!MakeChannel(m[0], bpp, &f.red) || !MakeChannel(m[1], bpp, &f.green) || !MakeChannel(m[2], bpp, &f.blue))
        return false;
      // ToMasked ORs the channels together, so a shared bit would mix two colours.
      if ((m[0] & m[1]) != 0 || (m[0] & m[2]) != 0 || (m[1] & m[2]) != 0) return false;
      // Also set when the caller passes these same masks explicitly; it lets readers and writers
      // skip the scaling of each channel.
      f.plain32 = bpp == 32 && m[0] == kRgb32[0] && m[1] == kRgb32[1] && m[2] == kRgb32[2];
      break;
    }
    default: return false;
  }
  *out = f;
  return true;
}

int Stride(int width, int bpp) {
  if (width < 0 || bpp < 0) return 0;
  // Rounds up to whole 32-bit words in 64-bit arithmetic: 3 pixels at 24 bits are 72 bits, (72 +
  // 31) >> 5 = 3 words, 12 bytes.
  uint64_t bytes = ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bpp) + 31) >> 5) << 2;
  return bytes > INT_MAX ? 0 : static_cast<int>(bytes);
}

int NearestIndex(const RGBQUAD* palette, int count, Rgb color) {
  int red = (color >> 16) & 0xFF, green = (color >> 8) & 0xFF, blue = color & 0xFF;
  int best = INT_MAX, result = 0;
  for (int i = 0; i < count; ++i) {
    int dr = red - palette[i].rgbRed, dg = green - palette[i].rgbGreen, db = blue - palette[i].rgbBlue;
    int d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index among equals. A distance is at most 3 * 255 *
    // 255, so the first entry always replaces INT_MAX; an empty palette gives 0.
    if (d < best) {
      best = d;
      result = i;
      if (d == 0) break;
    }
  }
  return result;
}

void ReadRow(const PixelView& view, int x, int y, int n, Rgb* out) {
  const BYTE* row = view.Row(y);
  const PixelFormat& f = *view.format;
  switch (f.bpp) {
    case 4:
      for (int i = 0; i < n; ++i, ++x) {
        BYTE b = row[x >> 1];
        // The left pixel of each pair is in the high half: x = 5 reads the low four bits of byte
        // 2.
        out[i] = FromQuad(view.palette[(x & 1) ? (b & 0x0F) : (b >> 4)]);
      }
      break;
    case 8:
      for (int i = 0; i < n; ++i) out[i] = FromQuad(view.palette[row[x + i]]);
      break;
    case 16:
      for (int i = 0; i < n; ++i) {
        const BYTE* p = row + 2 * (x + i);
        out[i] = FromMasked(p[0] | (p[1] << 8), f);
      }
      break;
    case 24:
      for (int i = 0; i < n; ++i) {
        const BYTE* p = row + 3 * (x + i);
        out[i] = p[0] | (p[1] << 8) | (p[2] << 16);
      }
      break;
    case 32:
      for (int i = 0; i < n; ++i) {
        const BYTE* p = row + 4 * (x + i);
        uint32_t pixel = p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
        // Drops the fourth byte, which is not part of the colour.
        out[i] = f.plain32 ? pixel & 0xFFFFFF : FromMasked(pixel, f);
      }
      break;
    default:
      for (int i = 0; i < n; ++i) out[i] = 0;
  }
}

uint32_t RowWriter::Encode(Rgb c) {
  const PixelFormat& f = *view_.format;
  if (f.Palettised()) {
    // An index of -1 marks the cache as empty; the colour alone could not, as 0 is black. The
    // cached index holds only while the palette stays unchanged.
    if (cachedIndex_ < 0 || cachedColor_ != c) {
      cachedIndex_ = NearestIndex(view_.palette, f.PaletteSize(), c);
      cachedColor_ = c;
    }
    return static_cast<uint32_t>(cachedIndex_);
  }
  if (f.bpp == 24 || f.plain32) return c;
  return ToMasked(c, f);
}

Rgb RowWriter::Quantise(Rgb c) {
  const PixelFormat& f = *view_.format;
  // Encodes and decodes as a write and a read would: at 5 bits, a channel of 130 is stored as 16
  // and comes back as 132.
  uint32_t v = Encode(c & 0xFFFFFF);
  if (f.Palettised()) return FromQuad(view_.palette[v]);
  if (f.bpp == 24 || f.plain32) return v;
  return FromMasked(v, f);
}

void RowWriter::Write(int x, int y, int n, const Rgb* in) {
  BYTE* row = view_.Row(y);
  switch (view_.format->bpp) {
    case 4:
      for (int i = 0; i < n; ++i, ++x) {
        BYTE index = static_cast<BYTE>(Encode(in[i]));
        BYTE& b = row[x >> 1];
        // Two pixels share the byte, so the neighbour's half is kept: index 9 at an odd x turns
        // 0x23 into 0x29.
        b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | index) : static_cast<BYTE>((b & 0x0F) | (index << 4));
      }
      break;
    case 8:
      for (int i = 0; i < n; ++i) row[x + i] = static_cast<BYTE>(Encode(in[i]));
      break;
    case 16:
      for (int i = 0; i < n; ++i) {
        uint32_t v = Encode(in[i]);
        BYTE* p = row + 2 * (x + i);
        p[0] = static_cast<BYTE>(v);
        p[1] = static_cast<BYTE>(v >> 8);
      }
      break;
    case 24:
      for (int i = 0; i < n; ++i) {
        BYTE* p = row + 3 * (x + i);
        p[0] = static_cast<BYTE>(in[i]);
        p[1] = static_cast<BYTE>(in[i] >> 8);
        p[2] = static_cast<BYTE>(in[i] >> 16);
      }
      break;
    case 32:
      for (int i = 0; i < n; ++i) {
        uint32_t v = Encode(in[i]);
        BYTE* p = row + 4 * (x + i);
        p[0] = static_cast<BYTE>(v);
        p[1] = static_cast<BYTE>(v >> 8);
        p[2] = static_cast<BYTE>(v >> 16);
        p[3] = static_cast<BYTE>(v >> 24);
      }
      break;
    default: break;
  }
}

}  // namespace w32gdi
