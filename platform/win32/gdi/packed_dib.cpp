// Bitmaps from packed DIBs (what an RT_BITMAP resource holds) and LoadImageA over them.
// The bytes come from outside the program: every offset and size is checked in 64-bit
// arithmetic against the bytes there are before anything is read.
#include <climits>
#include <cstring>
#include <new>

#include "objects.h"
#include "win32/gdi.h"
#include "win32/resources.h"

using namespace w32gdi;

namespace {

constexpr DWORD kCoreHeaderSize = 12;  // BITMAPCOREHEADER, 16-bit sizes, RGBTRIPLE colours

class Bytes {
 public:
  Bytes(const BYTE* data, uint64_t size) : data_(data), size_(size) {}
  bool Has(uint64_t offset, uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
  uint32_t U16(uint64_t offset) const { return data_[offset] | (data_[offset + 1] << 8); }
  uint32_t U32(uint64_t offset) const { return U16(offset) | (U16(offset + 2) << 16); }
  const BYTE* At(uint64_t offset) const { return data_ + offset; }

 private:
  const BYTE* data_;
  uint64_t size_;
};

struct DibHeader {
  uint32_t headerSize = 0;
  int64_t width = 0;
  int64_t height = 0;  // negative: top-down
  uint32_t planes = 0;
  uint32_t bitCount = 0;
  uint32_t compression = BI_RGB;
  uint32_t colorsUsed = 0;
  bool hasMasks = false;
  uint32_t masks[3] = {};
  uint64_t masksAfterHeader = 0;  // bytes of masks between the header and the colour table
  uint32_t entrySize = 4;         // bytes of one colour table entry
};

bool ReadHeader(const Bytes& in, DibHeader* h) {
  if (!in.Has(0, 4)) return false;
  h->headerSize = in.U32(0);
  if (!in.Has(0, h->headerSize)) return false;
  if (h->headerSize == kCoreHeaderSize) {
    h->width = in.U16(4);
    h->height = in.U16(6);
    h->planes = in.U16(8);
    h->bitCount = in.U16(10);
    h->entrySize = 3;
    return true;
  }
  // BITMAPINFOHEADER and its longer V2, V3, V4 and V5 forms, which carry the masks.
  switch (h->headerSize) {
    case 40:
    case 52:
    case 56:
    case 108:
    case 124: break;
    default: return false;
  }
  h->width = static_cast<int32_t>(in.U32(4));
  h->height = static_cast<int32_t>(in.U32(8));
  h->planes = in.U16(12);
  h->bitCount = in.U16(14);
  h->compression = in.U32(16);
  h->colorsUsed = in.U32(32);
  if (h->compression == BI_BITFIELDS) {
    uint64_t at = h->headerSize >= 52 ? 40 : h->headerSize;
    if (!in.Has(at, 12)) return false;
    for (int i = 0; i < 3; ++i) h->masks[i] = in.U32(at + 4 * i);
    h->hasMasks = true;
    if (h->headerSize < 52) h->masksAfterHeader = 12;
  } else if (h->compression != BI_RGB) {
    return false;  // run-length, JPEG, PNG and alpha bitfields are not read
  }
  return true;
}

HBITMAP Parse(const Bytes& in) {
  DibHeader h;
  if (!ReadHeader(in, &h) || h.planes != 1) return nullptr;
  if (h.width <= 0 || h.width > INT_MAX || h.height == 0 || h.height < -int64_t{INT_MAX}) return nullptr;
  bool topDown = h.height < 0;
  int width = static_cast<int>(h.width);
  int height = static_cast<int>(topDown ? -h.height : h.height);

  PixelFormat format;
  if (h.bitCount > 32 || !PixelFormat::Make(static_cast<int>(h.bitCount), h.hasMasks ? h.masks : nullptr, &format))
    return nullptr;
  if (h.hasMasks && format.Palettised()) return nullptr;

  // Palettised DIBs have their table; deeper ones may carry an optional one to skip.
  uint64_t colors = h.colorsUsed;
  if (format.Palettised()) {
    if (colors == 0) colors = static_cast<uint64_t>(format.PaletteSize());
    if (colors > static_cast<uint64_t>(format.PaletteSize())) return nullptr;
  }
  uint64_t tableAt = uint64_t{h.headerSize} + h.masksAfterHeader;
  uint64_t tableBytes = colors * h.entrySize;
  if (!in.Has(tableAt, tableBytes)) return nullptr;
  uint64_t pixelsAt = tableAt + tableBytes;
  uint64_t stride = Stride(width, format.bpp);
  if (stride == 0 || stride * static_cast<uint64_t>(height) > kMaxPixelBytes) return nullptr;
  if (!in.Has(pixelsAt, stride * static_cast<uint64_t>(height))) return nullptr;

  std::unique_ptr<Bitmap> bitmap = NewBitmap(format, width, height);
  if (!bitmap) return nullptr;
  for (uint64_t i = 0; i < colors && format.Palettised(); ++i) {
    const BYTE* e = in.At(tableAt + i * h.entrySize);
    bitmap->palette[i] = RGBQUAD{e[0], e[1], e[2], h.entrySize == 4 ? e[3] : BYTE{0}};
  }
  const BYTE* pixels = in.At(pixelsAt);
  if (topDown) {
    for (int y = 0; y < height; ++y)
      std::memcpy(bitmap->View().Row(y), pixels + static_cast<size_t>(y) * stride, stride);
  } else {
    std::memcpy(bitmap->bits, pixels, static_cast<size_t>(stride) * height);
  }
  return static_cast<HBITMAP>(AddLocked(std::move(bitmap)));
}

}  // namespace

HBITMAP Win32CreateBitmapFromPackedDib(const BYTE* data, DWORD size) {
  if (data == nullptr) return nullptr;
  // Memory running out is one more reason for NULL, as for bytes it cannot read: a Win32
  // call answers by its result, never with an exception.
  try {
    return Parse(Bytes(data, size));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (type != IMAGE_BITMAP || (fuLoad & LR_LOADFROMFILE) != 0 || hInst == nullptr) return nullptr;
  HRSRC found = FindResourceA(hInst, name, RT_BITMAP);
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(hInst, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return nullptr;
  HBITMAP bitmap = Win32CreateBitmapFromPackedDib(static_cast<const BYTE*>(bytes), SizeofResource(hInst, found));
  if (bitmap == nullptr || (cx == 0 && cy == 0)) return bitmap;
  // Scaling to another size is not part of this subset: only the bitmap's own size is.
  BITMAP info;
  if (GetObjectA(bitmap, sizeof info, &info) == 0 || (cx != 0 && cx != info.bmWidth) ||
      (cy != 0 && cy != info.bmHeight)) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}
