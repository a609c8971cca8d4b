#include "front_buffer.h"

#include <algorithm>
#include <cstring>

#include "video.h"
#include "win32/gdi.h"
#include "win32/gdi/window_bitmap.h"

namespace {

// What the system erases a dialog's client area to before anything is drawn: a grey
// whose bytes are all equal, so the whole block fills with one byte.
constexpr BYTE kDialogFace = 0xF0;

constexpr int kBytesPerPixel = 4;  // B, G, R, X

}  // namespace

FrontBuffer::~FrontBuffer() {
  FreeDib(&front_);
  FreeDib(&paint_);
}

bool FrontBuffer::MakeDib(int width, int height, BYTE* pixels, int pitch, Dib* out) {
  Dib dib;
  dib.dc = CreateCompatibleDC(nullptr);
  if (dib.dc == nullptr) return false;
  dib.bitmap = w32gdi::CreateWindowBitmap(width, height, pixels, pitch);
  BITMAP info = {};
  if (dib.bitmap == nullptr || GetObjectA(dib.bitmap, sizeof info, &info) == 0) {
    FreeDib(&dib);
    return false;
  }
  dib.previous = SelectObject(dib.dc, dib.bitmap);
  dib.bits = static_cast<BYTE*>(info.bmBits);
  dib.width = width;
  dib.height = height;
  dib.pitch = info.bmWidthBytes;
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

// The overlapping top-left part.
void FrontBuffer::CopyPixels(const Dib& from, Dib* to) {
  const int rows = std::min(from.height, to->height), columns = std::min(from.width, to->width);
  const size_t bytes = static_cast<size_t>(columns) * kBytesPerPixel;
  for (int y = 0; y < rows; ++y) std::memcpy(to->bits + y * to->pitch, from.bits + y * from.pitch, bytes);
  Win32NoteBitsWritten(to->bitmap, 0, 0, columns, rows);
}

void FrontBuffer::Erase(const Dib& dib) {
  std::memset(dib.bits, kDialogFace, static_cast<size_t>(dib.pitch) * dib.height);
  Win32NoteBitsWritten(dib.bitmap, 0, 0, dib.width, dib.height);
}

bool FrontBuffer::Adopt(Dib* fresh) {
  // A bitmap is in one DC at a time, so it leaves its own first.
  SelectObject(fresh->dc, fresh->previous);
  DeleteDC(fresh->dc);
  if (SelectObject(front_.dc, fresh->bitmap) == nullptr) {
    DeleteObject(fresh->bitmap);
    *fresh = Dib{};
    return false;
  }
  DeleteObject(front_.bitmap);
  front_.bitmap = fresh->bitmap;
  front_.bits = fresh->bits;
  front_.width = fresh->width;
  front_.height = fresh->height;
  front_.pitch = fresh->pitch;
  *fresh = Dib{};
  return true;
}

void FrontBuffer::UseSharedImage() {
  if (shared_ || shm_ == nullptr || scale_ != 1 || front_.dc == nullptr) return;
  int pitch = 0;
  BYTE* pixels = shm_->AwaitIdle() ? shm_->Image(front_.width, front_.height, &pitch) : nullptr;
  Dib fresh;
  if (pixels == nullptr || !MakeDib(front_.width, front_.height, pixels, pitch, &fresh)) return;
  CopyPixels(front_, &fresh);
  shared_ = Adopt(&fresh);
}

void FrontBuffer::UseOwnMemory() {
  if (!shared_) return;
  Dib fresh;
  // Without memory for a copy the pixels stay where they are, and so does the image.
  if (!MakeDib(front_.width, front_.height, nullptr, 0, &fresh)) return;
  CopyPixels(front_, &fresh);
  shared_ = !Adopt(&fresh);
}

bool FrontBuffer::Create(int width, int height) {
  Dib dib;
  if (!MakeDib(width, height, nullptr, 0, &dib)) return false;
  Erase(dib);
  std::lock_guard lock(mutex_);
  FreeDib(&front_);
  front_ = dib;
  shared_ = false;
  dead_ = false;
  return true;
}

bool FrontBuffer::Resize(int width, int height) {
  std::lock_guard lock(mutex_);
  if (dead_ || front_.dc == nullptr) return false;
  if (width == front_.width && height == front_.height) return true;
  // Resizes are rare: the pixels leave the shared image, are resized in memory of their
  // own, and go back into an image of the new size.
  const bool shared = shared_;
  UseOwnMemory();
  if (shared_) return false;
  Dib fresh;
  if (!MakeDib(width, height, nullptr, 0, &fresh)) return false;
  Erase(fresh);
  CopyPixels(front_, &fresh);
  const bool resized = Adopt(&fresh);
  if (shared) UseSharedImage();
  return resized;
}

void FrontBuffer::Destroy() {
  std::unique_ptr<ShmPresenter> shm;
  {
    std::lock_guard lock(mutex_);
    dead_ = true;
    FreeDib(&front_);  // before the image its pixels may be
    shared_ = false;
    shm = std::move(shm_);
  }
  shm.reset();  // waits for the server to finish with it; nothing can present any more
  FreeDib(&paint_);
}

void FrontBuffer::AttachWindow(SDL_Window* window, int scale) {
  std::unique_ptr<ShmPresenter> shm = ShmPresenter::Open(window);  // outside the lock: a round trip
  std::lock_guard lock(mutex_);
  scale_ = std::max(scale, 1);
  if (dead_) return;
  shm_ = std::move(shm);
  UseSharedImage();
}

void FrontBuffer::Rescale(int scale) {
  std::lock_guard lock(mutex_);
  if (dead_ || scale_ == std::max(scale, 1)) return;
  UseOwnMemory();  // the shared image holds the pixels at scale 1 only
  scale_ = std::max(scale, 1);
  UseSharedImage();
}

HDC FrontBuffer::Lock() {
  mutex_.lock();
  if (dead_ || front_.dc == nullptr) {
    mutex_.unlock();
    return nullptr;
  }
  // Drawing over a frame the server has not read yet would show parts of the next one in
  // it. A server that far behind (no answer within the bound) shows them: the game is not
  // held up for it.
  if (shared_) shm_->AwaitIdle();
  return front_.dc;
}

void FrontBuffer::Unlock(HWND owner) {
  ++frames_;
  // Pushed under the lock: Destroy, and the video shutdown after it, cannot overtake it.
  // A request that did not reach the queue (SDL's queue full) is withdrawn, so the next
  // frame asks again. Only Unlock sets the flag, and Unlocks are serialised by the lock;
  // a Present clearing it meanwhile only clears it sooner.
  if (!dead_ && !PresentShm() && !present_requested_.exchange(true) && !RequestPresent(owner))
    present_requested_ = false;
  mutex_.unlock();
}

// The front buffer into a width x height target, each pixel a block of scale x scale:
// spread across straight into the target's row, which the next scale - 1 rows then copy.
// X11's format is the front buffer's own (SDL's RGB888 is bytes B, G, R, X in memory);
// any other goes through SDL's conversion (through one spare row when scaling).
void FrontBuffer::SpreadInto(BYTE* pixels, int pitch, int width, int height, Uint32 format, int scale) {
  if (scale < 1) return;
  const int rows = std::min(front_.height, height / scale);
  const int cols = std::min(front_.width, width / scale);
  const int bpp = SDL_BYTESPERPIXEL(format);
  const size_t bytes = static_cast<size_t>(cols) * scale * bpp;
  const bool own = format == SDL_PIXELFORMAT_RGB888;
  if (!own && scale > 1) scaled_row_.resize((static_cast<size_t>(cols) * bpp + 3) / 4);
  for (int y = 0; y < rows; ++y) {
    const BYTE* src = front_.bits + y * front_.pitch;
    BYTE* dst = pixels + static_cast<ptrdiff_t>(y) * scale * pitch;
    const BYTE* row = src;
    if (!own) {
      BYTE* out = scale == 1 ? dst : reinterpret_cast<BYTE*>(scaled_row_.data());
      SDL_ConvertPixels(cols, 1, SDL_PIXELFORMAT_RGB888, src, front_.pitch, format, out, pitch);
      row = out;
    }
    if (scale == 1) {
      if (own) std::memcpy(dst, src, bytes);
      continue;
    }
    if (bpp == 4) {  // whole pixels, every format SDL gives a window here
      Uint32 pixel;
      auto* out = static_cast<Uint32*>(static_cast<void*>(dst));
      for (int x = 0; x < cols; ++x, out += scale) {
        std::memcpy(&pixel, row + x * 4, 4);
        std::fill_n(out, scale, pixel);
      }
    } else {
      BYTE* out = dst;
      for (int x = 0; x < cols; ++x)
        for (int i = 0; i < scale; ++i, out += bpp) std::memcpy(out, row + x * bpp, bpp);
    }
    for (int i = 1; i < scale; ++i) std::memcpy(dst + i * pitch, dst, bytes);
  }
}

bool FrontBuffer::PresentShm() {
  if (shm_ == nullptr) return false;
  if (shm_->Broken()) {
    UseOwnMemory();            // the segment is still ours to read until the presenter goes
    if (shared_) return true;  // no memory for the pixels elsewhere: nothing more is shown
    shm_.reset();              // SDL's window surface from now on
    return false;
  }
  if (front_.bits == nullptr) return true;
  if (!shared_) {
    // The X image is the window's client area in the screen's pixels.
    const int width = front_.width * scale_, height = front_.height * scale_;
    int pitch = 0;
    BYTE* pixels = shm_->AwaitIdle() ? shm_->Image(width, height, &pitch) : nullptr;
    if (pixels == nullptr) return !shm_->Broken();  // this frame is not shown
    SpreadInto(pixels, pitch, width, height, SDL_PIXELFORMAT_RGB888, scale_);
  }
  shm_->Put();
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
      SpreadInto(static_cast<BYTE*>(surface->pixels), surface->pitch, surface->w, surface->h, surface->format->format,
                 scale_);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window);
}

HDC FrontBuffer::BeginPaint() {
  if (front_.dc == nullptr) return nullptr;
  if (paint_.width != front_.width || paint_.height != front_.height) {
    FreeDib(&paint_);
    if (!MakeDib(front_.width, front_.height, nullptr, 0, &paint_)) return nullptr;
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
    if (!dead_ && frames_ == paint_frames_) {
      if (shared_) shm_->AwaitIdle();
      CopyPixels(paint_, &front_);
    }
  }
  // Paints are rare (an expose, an invalidated window): the copy is not kept between them.
  FreeDib(&paint_);
}
