// BitBlt: the block copy between DCs, clipped to both bitmaps. Where the formats agree
// a row is one memmove; otherwise pixels go through Rgb in small stack chunks, so a
// copy never allocates. A frame is thousands of tiny copies (4 x 4 bullets) between two
// bitmaps of one format, so that case has a lean path of its own. A whole bitmap copied
// onto another that both keep write logs copies only what changed (write_log.h).
#include <algorithm>
#include <cstring>

#include "objects.h"
#include "row_convert.h"
#include "win32/gdi.h"

using namespace w32gdi;

namespace {

struct Rect64 {
  int64_t dx, dy, sx, sy, w, h;
};

// Moves the origins off the negative side of either bitmap, then cuts the size to what
// both hold. 64-bit, so no coordinate a caller passes can overflow.
Rect64 ClipToBoth(Rect64 r, const Bitmap& dst, const Bitmap& src) {
  if (r.dx < 0) r.sx -= r.dx, r.w += r.dx, r.dx = 0;
  if (r.dy < 0) r.sy -= r.dy, r.h += r.dy, r.dy = 0;
  if (r.sx < 0) r.dx -= r.sx, r.w += r.sx, r.sx = 0;
  if (r.sy < 0) r.dy -= r.sy, r.h += r.sy, r.sy = 0;
  r.w = std::min({r.w, src.width - r.sx, dst.width - r.dx});
  r.h = std::min({r.h, src.height - r.sy, dst.height - r.dy});
  return r;
}

bool RowsCopyAsBytes(const PixelView& dst, const PixelView& src, const Rect64& r) {
  if (!SameLayout(*dst.format, *src.format)) return false;
  if (dst.format->Palettised() &&
      std::memcmp(dst.palette, src.palette, dst.format->PaletteSize() * sizeof(RGBQUAD)) != 0)
    return false;  // the same indices would name other colours
  if (dst.format->bpp == 4) return r.dx % 2 == 0 && r.sx % 2 == 0 && r.w % 2 == 0;
  return true;
}

// Rows run in the order that leaves a copy within one bitmap correct.
template <class RowCopy>
void ForEachRow(const Rect64& r, bool bottomFirst, RowCopy copy) {
  int h = static_cast<int>(r.h);
  if (bottomFirst) {
    for (int i = h - 1; i >= 0; --i) copy(i);
  } else {
    for (int i = 0; i < h; ++i) copy(i);
  }
}

void CopyBytes(const PixelView& dst, const PixelView& src, const Rect64& r, bool bottomFirst) {
  int bpp = dst.format->bpp;
  size_t bytes = static_cast<size_t>(r.w) * bpp / 8;
  size_t dstOffset = static_cast<size_t>(r.dx) * bpp / 8, srcOffset = static_cast<size_t>(r.sx) * bpp / 8;
  int dy = static_cast<int>(r.dy), sy = static_cast<int>(r.sy);
  ForEachRow(r, bottomFirst,
             [&](int i) { std::memmove(dst.Row(dy + i) + dstOffset, src.Row(sy + i) + srcOffset, bytes); });
}

void Copy24To32(const PixelView& dst, const PixelView& src, const Rect64& r) {
  int w = static_cast<int>(r.w);
  ForEachRow(r, false, [&](int i) {
    const BYTE* s = src.Row(static_cast<int>(r.sy) + i) + 3 * r.sx;
    BYTE* d = dst.Row(static_cast<int>(r.dy) + i) + 4 * r.dx;
    Row24To32(s, d, w);
  });
}

void Copy32To24(const PixelView& dst, const PixelView& src, const Rect64& r) {
  int w = static_cast<int>(r.w);
  ForEachRow(r, false, [&](int i) {
    const BYTE* s = src.Row(static_cast<int>(r.sy) + i) + 4 * r.sx;
    BYTE* d = dst.Row(static_cast<int>(r.dy) + i) + 3 * r.dx;
    for (int x = 0; x < w; ++x, s += 4, d += 3) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  });
}

void Convert(const PixelView& dst, const PixelView& src, const Rect64& r, bool bottomFirst, bool rightFirst) {
  constexpr int kChunk = 256;
  Rgb buffer[kChunk];
  RowWriter writer(dst);
  int w = static_cast<int>(r.w), dx = static_cast<int>(r.dx), sx = static_cast<int>(r.sx);
  int chunks = (w + kChunk - 1) / kChunk;
  ForEachRow(r, bottomFirst, [&](int i) {
    int dy = static_cast<int>(r.dy) + i, sy = static_cast<int>(r.sy) + i;
    for (int c = 0; c < chunks; ++c) {
      int k = rightFirst ? chunks - 1 - c : c;
      int offset = k * kChunk, n = std::min(kChunk, w - offset);
      ReadRow(src, sx + offset, sy, n, buffer);
      writer.Write(dx + offset, dy, n, buffer);
    }
  });
}

// A short row in two overlapping word copies, without a call: a bullet's row is 12 bytes.
inline void CopyRow(BYTE* d, const BYTE* s, size_t n) {
  if (n >= 8 && n <= 16) {
    uint64_t head, tail;
    std::memcpy(&head, s, 8);
    std::memcpy(&tail, s + n - 8, 8);
    std::memcpy(d, &head, 8);
    std::memcpy(d + n - 8, &tail, 8);
  } else {
    std::memcpy(d, s, n);
  }
}

// Same byte-sized layout, two different bitmaps (so no overlap): a row at a time, each
// row a word move or two. False, having done nothing, for any other case.
inline bool LeanCopy(const Bitmap& to, const Bitmap& from, const Rect64& r) {
  const PixelFormat& f = to.format;
  if (to.bits == from.bits || f.bpp < 16 || !SameLayout(f, from.format)) return false;
  const PixelView dst = to.View(), src = from.View();
  const size_t pixel = static_cast<size_t>(f.bpp / 8), bytes = static_cast<size_t>(r.w) * pixel;
  BYTE* d = dst.Row(static_cast<int>(r.dy)) + static_cast<size_t>(r.dx) * pixel;
  const BYTE* s = src.Row(static_cast<int>(r.sy)) + static_cast<size_t>(r.sx) * pixel;
  // The next row down is a stride lower in memory (higher where rows are stored top-down).
  for (int64_t i = 0;;) {
    CopyRow(d, s, bytes);
    if (++i == r.h) break;
    d -= dst.stride;
    s -= src.stride;
  }
  return true;
}

// Zero bytes over the rectangle: whole rows without padding between them as one block.
void ZeroRect(const PixelView& dst, const Rect64& r) {
  const size_t bytes = static_cast<size_t>(r.w) * dst.format->bpp / 8;
  const size_t offset = static_cast<size_t>(r.dx) * dst.format->bpp / 8;
  const int top = static_cast<int>(r.dy), bottom = static_cast<int>(r.dy + r.h);
  if (bytes == static_cast<size_t>(dst.stride < 0 ? -dst.stride : dst.stride)) {
    std::memset(std::min(dst.Row(top), dst.Row(bottom - 1)), 0, bytes * static_cast<size_t>(r.h));
    return;
  }
  for (int y = top; y < bottom; ++y) std::memset(dst.Row(y) + offset, 0, bytes);
}

enum class Path { kBytes, k24To32, k32To24, kConvert };

// The path a clipped rectangle's formats take. For a whole bitmap it holds for every part
// of it a write log hands out too: those start on even columns, and their widths are
// even wherever the whole width is.
Path PathFor(const PixelView& dst, const PixelView& src, const Rect64& r) {
  if (RowsCopyAsBytes(dst, src, r)) return Path::kBytes;
  if (dst.format->plain32 && src.format->bpp == 24) return Path::k24To32;
  if (dst.format->bpp == 24 && src.format->plain32) return Path::k32To24;
  return Path::kConvert;
}

void CopyRect(const PixelView& dst, const PixelView& src, const Rect64& r, Path path) {
  // Within one bitmap, copy away from the overlap.
  bool self = dst.bits == src.bits;
  bool bottomFirst = self && r.dy > r.sy;
  bool rightFirst = self && r.dy == r.sy && r.dx > r.sx;
  switch (path) {
    case Path::kBytes: CopyBytes(dst, src, r, bottomFirst); break;
    case Path::k24To32: Copy24To32(dst, src, r); break;
    case Path::k32To24: Copy32To24(dst, src, r); break;
    case Path::kConvert: Convert(dst, src, r, bottomFirst, rightFirst); break;
  }
}

// Every other copy of a clipped, non-empty rectangle: within one bitmap, or between
// formats. Out of line, and handed no more than the two bitmaps and the rectangle, so
// that its stack buffer and its many cases cost the lean path nothing.
[[gnu::noinline]] void CopyGeneral(const Bitmap& to, const Bitmap& from, const Rect64 r) {
  const PixelView dst = to.View(), src = from.View();
  CopyRect(dst, src, r, PathFor(dst, src, r));
}

// Both bitmaps whole, the one onto the other, and both keep logs: a copy the logs can
// cut short.
inline bool Whole(const Bitmap& to, const Bitmap& from, const Rect64& r) {
  return to.log != nullptr && from.log != nullptr && r.dx == 0 && r.dy == 0 && r.sx == 0 && r.sy == 0 &&
         r.w == to.width && r.h == to.height && from.width == to.width && from.height == to.height &&
         to.bits != from.bits;
}

// Asks for the first rows of a part of a bitmap ahead of its copy. After the timer's sleep
// between frames none of a frame's bytes are in the caches, and the parts a write log hands
// out are scattered (a star here, a bullet there): copied one after another, each waits for
// its own lines. Asked for first, the misses overlap. The rows after the first few follow
// one another, which the processor's own prefetching sees.
void PrefetchPart(const PixelView& view, const Rect64& part) {
  constexpr int kRows = 8;
  const size_t from = static_cast<size_t>(part.dx) * view.format->bpp / 8;
  const size_t to = (static_cast<size_t>(part.dx + part.w) * view.format->bpp + 7) / 8;
  const int top = static_cast<int>(part.dy),
            bottom = static_cast<int>(std::min<int64_t>(part.dy + part.h, top + kRows));
  for (int y = top; y < bottom; ++y) {
    const BYTE* row = view.Row(y);
    for (size_t b = from & ~size_t{63}; b < to; b += 64) __builtin_prefetch(row + b);
  }
}

// The parts of a whole copy, in batches: each batch's lines are asked for, then copied.
class PartCopier {
 public:
  PartCopier(const PixelView& dst, const PixelView& src, Path path, bool fill)
      : dst_(dst), src_(src), path_(path), fill_(fill) {}
  PartCopier(const PartCopier&) = delete;
  PartCopier& operator=(const PartCopier&) = delete;

  void Add(int left, int top, int right, int bottom) {
    if (n_ == kBatch) Flush();
    parts_[n_++] = Rect64{left, top, left, top, right - left, bottom - top};
  }

  // Copies the parts gathered.
  void Flush() {
    if (n_ > 1) {  // a lone part is the whole bitmap or waits for nothing else
      for (int i = 0; i < n_; ++i) {
        PrefetchPart(dst_, parts_[i]);
        if (!fill_) PrefetchPart(src_, parts_[i]);
      }
    }
    for (int i = 0; i < n_; ++i) {
      if (fill_) {
        ZeroRect(dst_, parts_[i]);
      } else {
        CopyRect(dst_, src_, parts_[i], path_);
      }
    }
    n_ = 0;
  }

 private:
  static constexpr int kBatch = 128;

  const PixelView &dst_, &src_;
  const Path path_;
  const bool fill_;
  int n_ = 0;
  Rect64 parts_[kBatch];
};

[[gnu::noinline]] void CopyWhole(const Bitmap& to, const Bitmap& from, const Rect64 r) {
  const PixelView dst = to.View(), src = from.View();
  const Path path = PathFor(dst, src, r);
  // Zero bytes copy as zero bytes on every path but a conversion through a palette,
  // and a fill need not read them: a new black background is copied for nothing.
  PartCopier copier(dst, src, path, from.log->Zero() && path != Path::kConvert);
  to.log->TakeWhole(*from.log,
                    [&copier](int left, int top, int right, int bottom) { copier.Add(left, top, right, bottom); });
  copier.Flush();
}

// The drawable bitmaps selected into two DCs, looked up under the table's lock; null if
// either handle is not a live DC or either DC holds the stock bitmap, which has no pixels
// to draw on. What a DC has selected stays alive, and a bitmap's size, format and pixel
// address never change once it is in the table (nor its write log once made), so they
// are read after the lock as its pixels are.
struct BitmapPair {
  const Bitmap* to;
  const Bitmap* from;
};
inline BitmapPair BitmapsOf(HDC hdc, HDC hdcSrc) {
  Table& table = Table::Get();
  TableLock lock(table.Lock());
  const Dc* dstDc = table.Find<Dc>(hdc, Kind::kDc);
  const Dc* srcDc = table.Find<Dc>(hdcSrc, Kind::kDc);
  if (dstDc == nullptr || srcDc == nullptr) return {};
  if (!dstDc->bitmap->format.Drawable() || !srcDc->bitmap->format.Drawable()) return {};
  return {dstDc->bitmap, srcDc->bitmap};
}

}  // namespace

// A frame is thousands of these for 4 x 4 bullets, so the common case (two bitmaps of one
// byte-sized format) runs inline from the lookup to the last row, with no call.
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  if (rop != SRCCOPY || hdcSrc == nullptr) return FALSE;
  const BitmapPair bitmaps = BitmapsOf(hdc, hdcSrc);
  if (bitmaps.to == nullptr) return FALSE;
  const Bitmap& to = *bitmaps.to;
  const Bitmap& from = *bitmaps.from;
  const Rect64 r = ClipToBoth(Rect64{x, y, x1, y1, cx, cy}, to, from);
  if (r.w <= 0 || r.h <= 0) return TRUE;
  if (Whole(to, from, r)) {
    CopyWhole(to, from, r);
    return TRUE;
  }
  if (!LeanCopy(to, from, r)) CopyGeneral(to, from, r);
  if (to.log != nullptr) to.log->Wrote(r.dx, r.dy, r.dx + r.w, r.dy + r.h);
  return TRUE;
}
