#include "front_buffer.h"

#include <algorithm>
#include <cstring>

#include "video.h"
#include "win32/gdi.h"
#include "win32/gdi/row_convert.h"

namespace {

// What the system erases a dialog's client area to before anything is drawn: a grey
// whose three bytes are equal, so a whole 24-bit block fills with one byte.
constexpr BYTE kDialogFace = 0xF0;

constexpr int kBytesPerPixel = 3;

}  // namespace

FrontBuffer::~FrontBuffer() {
  FreeDib(&front_);
  FreeDib(&paint_);
}

bool FrontBuffer::MakeDib(int width, int height, Dib* out) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as every DIB here
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;  // B, G, R: the depth the game draws at
  info.bmiHeader.biCompression = BI_RGB;
  Dib dib;
  dib.dc = CreateCompatibleDC(nullptr);
  if (dib.dc == nullptr) return false;
  void* bits = nullptr;
  dib.bitmap = CreateDIBSection(dib.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib.bitmap == nullptr || bits == nullptr) {
    FreeDib(&dib);
    return false;
  }
  dib.previous = SelectObject(dib.dc, dib.bitmap);
  dib.bits = static_cast<BYTE*>(bits);
  dib.width = width;
  dib.height = height;
  dib.stride = (width * kBytesPerPixel + 3) & ~3;  // rows padded to 4 bytes
  *out = dib;
  return true;
}

void FrontBuffer::FreeDib(Dib* dib) {
  if (dib->dc != nullptr) {
    if (dib->previous != nullptr) SelectObject(dib->dc, dib->previous);
    DeleteDC(dib->dc);
  }
  if (dib->bitmap != nullptr) DeleteObject(dib->bitmap);
  *dib = Dib{};
}

// The overlapping top-left part; rows are bottom-up, so they are matched from the top.
void FrontBuffer::CopyPixels(const Dib& from, Dib* to) {
  const int rows = std::min(from.height, to->height);
  const int bytes = std::min(from.width, to->width) * kBytesPerPixel;
  for (int y = 0; y < rows; ++y) {
    std::memcpy(to->bits + (to->height - 1 - y) * to->stride, from.bits + (from.height - 1 - y) * from.stride, bytes);
  }
}

bool FrontBuffer::Create(int width, int height) {
  Dib dib;
  if (!MakeDib(width, height, &dib)) return false;
  std::memset(dib.bits, kDialogFace, static_cast<size_t>(dib.stride) * height);
  std::lock_guard lock(mutex_);
  FreeDib(&front_);
  front_ = dib;
  dead_ = false;
  return true;
}

bool FrontBuffer::Resize(int width, int height) {
  if (front_.dc == nullptr) return false;
  if (width == front_.width && height == front_.height) return true;
  // The new pixels are made outside the lock; only the swap holds it.
  Dib fresh;
  if (!MakeDib(width, height, &fresh)) return false;
  std::memset(fresh.bits, kDialogFace, static_cast<size_t>(fresh.stride) * height);
  std::lock_guard lock(mutex_);
  if (dead_) {
    FreeDib(&fresh);
    return false;
  }
  CopyPixels(front_, &fresh);
  // Keep the DC the drawing threads know; only its bitmap changes. A bitmap is in one
  // DC at a time, so it leaves its own first.
  SelectObject(fresh.dc, fresh.previous);
  DeleteDC(fresh.dc);
  if (SelectObject(front_.dc, fresh.bitmap) == nullptr) {
    DeleteObject(fresh.bitmap);
    return false;
  }
  DeleteObject(front_.bitmap);
  front_.bitmap = fresh.bitmap;
  front_.bits = fresh.bits;
  front_.width = width;
  front_.height = height;
  front_.stride = fresh.stride;
  return true;
}

void FrontBuffer::Destroy() {
  std::unique_ptr<ShmPresenter> shm;
  {
    std::lock_guard lock(mutex_);
    dead_ = true;
    FreeDib(&front_);
    shm = std::move(shm_);
  }
  shm.reset();  // waits for the server to finish with it; nothing can present any more
  FreeDib(&paint_);
}

void FrontBuffer::AttachWindow(SDL_Window* window, int scale) {
  std::unique_ptr<ShmPresenter> shm = ShmPresenter::Open(window);  // outside the lock: a round trip
  std::lock_guard lock(mutex_);
  scale_ = std::max(scale, 1);
  if (!dead_) shm_ = std::move(shm);
}

HDC FrontBuffer::Lock() {
  mutex_.lock();
  if (dead_ || front_.dc == nullptr) {
    mutex_.unlock();
    return nullptr;
  }
  return front_.dc;
}

void FrontBuffer::Unlock(HWND owner) {
  ++frames_;
  // Pushed under the lock: Destroy, and the video shutdown after it, cannot overtake it.
  if (!dead_ && !PresentShm() && !present_requested_.exchange(true)) RequestPresent(owner);
  mutex_.unlock();
}

// The front buffer into a width x height target, each pixel a block of scale x scale:
// widened and spread across in one pass straight into the target's row, which the next
// scale - 1 rows then copy. The widening is by hand for the format X11 gives, SDL's
// conversion (through one spare row when scaling) for any other (SDL's BGR24 is bytes
// B, G, R in memory, as a DIB row).
void FrontBuffer::WidenInto(BYTE* pixels, int pitch, int width, int height, Uint32 format, int scale) {
  if (scale < 1) return;
  const int rows = std::min(front_.height, height / scale);
  const int cols = std::min(front_.width, width / scale);
  const int bpp = SDL_BYTESPERPIXEL(format);
  const size_t bytes = static_cast<size_t>(cols) * scale * bpp;
  if (format != SDL_PIXELFORMAT_RGB888 && scale > 1) scaled_row_.resize((static_cast<size_t>(cols) * bpp + 3) / 4);
  auto* row = reinterpret_cast<BYTE*>(scaled_row_.data());
  for (int y = 0; y < rows; ++y) {
    const BYTE* src = front_.bits + (front_.height - 1 - y) * front_.stride;
    BYTE* dst = pixels + static_cast<ptrdiff_t>(y) * scale * pitch;
    if (format == SDL_PIXELFORMAT_RGB888) {
      w32gdi::Row24To32Scaled(src, dst, cols, scale);
    } else if (scale == 1) {
      SDL_ConvertPixels(cols, 1, SDL_PIXELFORMAT_BGR24, src, front_.stride, format, dst, pitch);
    } else {
      SDL_ConvertPixels(cols, 1, SDL_PIXELFORMAT_BGR24, src, front_.stride, format, row, pitch);
      if (bpp == 4) {  // whole pixels, every format SDL gives a window here
        auto* out = static_cast<Uint32*>(static_cast<void*>(dst));
        for (int x = 0; x < cols; ++x, out += scale) std::fill_n(out, scale, scaled_row_[x]);
      } else {
        BYTE* out = dst;
        for (int x = 0; x < cols; ++x)
          for (int i = 0; i < scale; ++i, out += bpp) std::memcpy(out, row + x * bpp, bpp);
      }
    }
    for (int i = 1; i < scale; ++i) std::memcpy(dst + i * pitch, dst, bytes);
  }
}

bool FrontBuffer::PresentShm() {
  if (shm_ == nullptr) return false;
  if (shm_->Broken()) {
    shm_.reset();  // SDL's window surface from now on
    return false;
  }
  if (front_.bits == nullptr) return true;
  int pitch = 0;
  // The X image is the window's client area in the screen's pixels.
  const int width = front_.width * scale_, height = front_.height * scale_;
  if (BYTE* pixels = shm_->Begin(width, height, &pitch)) {
    WidenInto(pixels, pitch, width, height, SDL_PIXELFORMAT_RGB888, scale_);
    shm_->Finish();
  }
  return !shm_->Broken();
}

bool FrontBuffer::PresentsItself() {
  std::lock_guard lock(mutex_);
  return shm_ != nullptr;
}

void FrontBuffer::Present(SDL_Window* window) {
  present_requested_ = false;
  {
    std::lock_guard lock(mutex_);
    if (dead_) return;
    if (PresentShm()) return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;  // the request is cleared: the next frame asks again
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  {
    std::lock_guard lock(mutex_);
    if (!dead_ && front_.bits != nullptr)
      WidenInto(static_cast<BYTE*>(surface->pixels), surface->pitch, surface->w, surface->h, surface->format->format,
                scale_);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window);
}

HDC FrontBuffer::BeginPaint() {
  if (front_.dc == nullptr) return nullptr;
  if (paint_.width != front_.width || paint_.height != front_.height) {
    FreeDib(&paint_);
    if (!MakeDib(front_.width, front_.height, &paint_)) return nullptr;
  }
  std::lock_guard lock(mutex_);
  if (dead_) return nullptr;
  CopyPixels(front_, &paint_);
  paint_frames_ = frames_;
  return paint_.dc;
}

void FrontBuffer::EndPaint() {
  if (paint_.dc == nullptr) return;
  {
    std::lock_guard lock(mutex_);
    // Unless a newer frame is already there.
    if (!dead_ && frames_ == paint_frames_) CopyPixels(paint_, &front_);
  }
  // Paints are rare (an expose, an invalidated window): the copy is not kept between them.
  FreeDib(&paint_);
}
