#include "window_bitmap.h"

#include "objects.h"

namespace w32gdi {

HBITMAP CreateWindowBitmap(int width, int height, BYTE* pixels, int pitch) {
  PixelFormat format;
  if (!PixelFormat::Make(32, nullptr, &format)) return nullptr;
  std::unique_ptr<Bitmap> bitmap;
  if (pixels == nullptr) {
    bitmap = NewBitmap(format, width, height);
  } else {
    if (width <= 0 || height <= 0 || pitch % 4 != 0 || pitch / 4 < width) return nullptr;
    bitmap = std::make_unique<Bitmap>();
    bitmap->bits = pixels;
    bitmap->format = format;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->stride = pitch;
  }
  if (!bitmap) return nullptr;
  bitmap->topDown = true;
  // Its owner announces every direct write; without memory for the log, copies onto it are whole.
  bitmap->log = WriteLog::Make(width, height, false);
  return static_cast<HBITMAP>(AddLocked(std::move(bitmap)));
}

}  // namespace w32gdi
