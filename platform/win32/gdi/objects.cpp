#include "objects.h"

#include <sys/mman.h>

#include <cstdlib>
#include <thread>

#include "win32/font/font_engine.h"
#include "win32/gdi.h"

namespace w32gdi {

namespace {

HGDIOBJ MakeHandle(uint32_t index, uint32_t generation) {
  return reinterpret_cast<HGDIOBJ>((static_cast<uintptr_t>(generation) << kIndexBits) | index);
}

}  // namespace

void SpinLock::Yield() noexcept { std::this_thread::yield(); }

Font::~Font() {
  if (font != nullptr) w32font::DestroyFont(font);
}

Table::Table() {
  // The stock bitmap of every new DC, as on Windows a 1 x 1 monochrome one with no pixels
  // to draw on; the stock font, whose engine font is made when text is first drawn.
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->format.bpp = 1;
  bitmap->width = 1;
  bitmap->height = 1;
  bitmap->stride = 2;  // a device-dependent bitmap's rows are padded to a WORD
  bitmap->stock = true;
  stockBitmap_ = bitmap.get();
  auto font = std::make_unique<Font>();
  font->stock = true;
  stockFont_ = font.get();
  std::unique_ptr<Object> objects[] = {std::move(bitmap), std::move(font)};
  for (auto& object : objects) Add(object);
}

HGDIOBJ Table::Add(std::unique_ptr<Object>& object) {
  uint32_t index;
  if (freeHead_ != UINT32_MAX) {
    index = freeHead_;
    freeHead_ = SlotAt(index)->nextFree;
  } else {
    if (used_ == kMaxObjects) return nullptr;
    index = used_;
    auto& chunk = chunks_[index / kChunk];
    if (!chunk) chunk.reset(new (std::nothrow) Slot[kChunk]);
    if (!chunk) return nullptr;
    ++used_;
  }
  Slot* slot = SlotAt(index);
  slot->object = object.release();
  slot->object->handle = MakeHandle(index, slot->generation);
  return slot->object->handle;
}

std::unique_ptr<Object> Table::Remove(const void* handle) {
  Object* object = Find(handle);
  if (object == nullptr) return nullptr;
  uint32_t index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle) & ((1u << kIndexBits) - 1));
  Slot* slot = SlotAt(index);
  slot->object = nullptr;
  slot->generation = slot->generation == kMaxGeneration ? 1 : slot->generation + 1;
  slot->nextFree = freeHead_;
  freeHead_ = index;
  return std::unique_ptr<Object>(object);
}

// From this size on a bitmap's pixels are a mapping of their own: the frame-sized ones.
constexpr size_t kMappedPixelBytes = 64 * 1024;

void FreePixels::operator()(BYTE* p) const noexcept {
  if (mapped != 0) {
    munmap(p, mapped);
  } else {
    std::free(p);
  }
}

std::unique_ptr<Bitmap> NewBitmap(const PixelFormat& format, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  int stride = Stride(width, format.bpp);
  if (stride == 0 || static_cast<uint64_t>(stride) * static_cast<uint64_t>(height) > kMaxPixelBytes) return nullptr;
  auto bitmap = std::make_unique<Bitmap>();
  const size_t bytes = static_cast<size_t>(stride) * height;
  if (bytes >= kMappedPixelBytes) {
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return nullptr;
    bitmap->storage = std::unique_ptr<BYTE, FreePixels>(static_cast<BYTE*>(pages), FreePixels{bytes});
  } else {
    bitmap->storage.reset(static_cast<BYTE*>(std::calloc(bytes, 1)));
  }
  if (!bitmap->storage) return nullptr;
  bitmap->bits = bitmap->storage.get();
  bitmap->format = format;
  bitmap->width = width;
  bitmap->height = height;
  bitmap->stride = stride;
  return bitmap;
}

HGDIOBJ AddLocked(std::unique_ptr<Object> object) {
  Table& table = Table::Get();
  TableLock lock(table.Lock());
  return table.Add(object);  // if the table is full, object is freed on return, unlocked
}

w32font::Font* StockEngineFont() {
  static w32font::Font* font = [] {
    w32font::FontRequest request{-13, FW_NORMAL, false, DEFAULT_CHARSET, DEFAULT_PITCH, ""};
    return w32font::CreateFont(request);
  }();
  return font;
}

}  // namespace w32gdi
