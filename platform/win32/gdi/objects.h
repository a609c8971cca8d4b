// The GDI objects behind the handles, and the table that hands the handles out.
//
// A handle is a table index plus a generation counter, so a deleted handle or one of
// the wrong kind finds nothing instead of freed memory. The table is guarded by one
// short lock: a call looks its objects up under the lock, copies out what it needs
// and does its pixel work outside it. (A bitmap's size, format and pixel address are
// fixed once it is in the table, so a call may read them after the lock, as it reads
// the pixels.) The lock is taken for every drawing call (a
// frame makes thousands), and held for a few loads and stores, so it is a spinlock. An object cannot be deleted while
// it is selected into a DC, so what a DC points to stays alive; using one DC or bitmap from two threads at once is the
// caller's to serialise, as on Windows. A font is not: on Windows one HFONT (the stock font among them, in every new
// DC) may draw in two DCs on two threads at once, so the font engine serialises each font's use itself, outside
// this lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "pixel_format.h"
#include "write_log.h"
#include "win32/types.h"

namespace w32font {
class Font;
}

namespace w32gdi {

enum class Kind : uint8_t { kFree, kDc, kBitmap, kFont, kBrush };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Kind kind;
  bool stock = false;  // never deleted
  int selections = 0;  // DCs that have it selected
  HGDIOBJ handle = nullptr;
};

// A bitmap's zeroed pixels. A large block comes straight from the system: its pages stay
// untouched (and out of the process's resident memory) until something draws on them, and
// go back to it whole when the bitmap is deleted, not into the heap's free lists.
struct FreePixels {
  size_t mapped = 0;  // the size of a block mapped from the system, 0 for a heap one
  void operator()(BYTE* p) const noexcept;
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::kBitmap) {}
  PixelFormat format;
  int width = 0;
  int height = 0;
  int stride = 0;
  BYTE* bits = nullptr;  // NULL only for the stock bitmap
  bool topDown = false;  // rows stored from the top (a window's bitmap); else bottom-up, as every DIB
  std::unique_ptr<BYTE, FreePixels> storage;  // empty for pixels the bitmap does not own
  std::array<RGBQUAD, 256> palette{};         // 2^bpp entries used at 4 and 8 bits
  std::unique_ptr<WriteLog> log;              // where it was written; empty for most bitmaps

  // Rows stored top-down are seen as bottom-up ones counted from the other end: the last
  // row in memory is where a bottom-up bitmap's first one would be, and each row down is
  // a stride further on. So every row address is the one formula of PixelView::Row.
  PixelView View() const {
    if (!topDown) return PixelView{bits, width, height, stride, &format, palette.data(), log.get()};
    return PixelView{bits + static_cast<ptrdiff_t>(stride) * (height - 1),
                     width,
                     height,
                     -stride,
                     &format,
                     palette.data(),
                     log.get()};
  }
};

struct Font : Object {
  Font() : Object(Kind::kFont) {}
  ~Font() override;
  w32font::Font* font = nullptr;
};

struct Brush : Object {
  Brush() : Object(Kind::kBrush) {}
  COLORREF color = 0;
};

struct Dc : Object {
  Dc() : Object(Kind::kDc) {}
  Bitmap* bitmap = nullptr;
  Font* font = nullptr;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = 2;  // OPAQUE
};

// Held only for table lookups and small updates, never across pixel work or a wait. A
// waiter spins reading (so the holder's cache line is not stolen back and forth), then
// yields, so a holder that was preempted gets the CPU back.
class SpinLock {
 public:
  void lock() noexcept {
    while (flag_.test_and_set(std::memory_order_acquire)) {
      for (int spins = 0; flag_.test(std::memory_order_relaxed); ++spins) {
        if (spins < kSpinsBeforeYield) {
          Relax();
        } else {
          Yield();
        }
      }
    }
  }
  void unlock() noexcept { flag_.clear(std::memory_order_release); }

 private:
  static constexpr int kSpinsBeforeYield = 64;
  static void Relax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  static void Yield() noexcept;

  std::atomic_flag flag_;
};

using TableLock = std::lock_guard<SpinLock>;

// At most this many live objects, as Windows caps a process's GDI handles.
constexpr uint32_t kMaxObjects = 1u << 16;

// Handle value: generation above bit 16, slot index below. Generations start at 1, so
// no handle is NULL or looks like a small integer.
constexpr int kIndexBits = 16;
static_assert(kMaxObjects <= (1u << kIndexBits));

// The largest generation that survives the trip through a handle.
constexpr uint32_t kMaxGeneration = sizeof(uintptr_t) >= 8 ? UINT32_MAX : (UINT32_MAX >> kIndexBits);

class Table {
 public:
  // Inline, as every drawing call starts here: after the first call, one load and a branch.
  static Table& Get() {
    // Never destroyed: a GDI call from another object's static destructor, late in the
    // program's exit, must still find the table (and the objects it owns) alive.
    static Table* table = new Table;
    return *table;
  }

  SpinLock& Lock() { return lock_; }

  // The following need the lock held.
  // Takes the object and returns its new handle; NULL, leaving it with the caller, when full.
  HGDIOBJ Add(std::unique_ptr<Object>& object);
  // Inline: a frame looks up thousands of handles. A slot's generation is never 0 or
  // past kMaxGeneration, so the one comparison turns away those handles too, and a free
  // slot's object is null.
  Object* Find(const void* handle) const {
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    uint32_t index = static_cast<uint32_t>(value & ((1u << kIndexBits) - 1));
    if (index >= used_) return nullptr;
    const Slot* slot = SlotAt(index);
    return slot->generation == (value >> kIndexBits) ? slot->object : nullptr;
  }
  template <class T>
  T* Find(const void* handle, Kind kind) const {
    Object* object = Find(handle);
    return object != nullptr && object->kind == kind ? static_cast<T*>(object) : nullptr;
  }
  // Takes the object out of the table; its handle goes stale at once.
  std::unique_ptr<Object> Remove(const void* handle);

  Bitmap* StockBitmap() const { return stockBitmap_; }
  Font* StockFont() const { return stockFont_; }

 private:
  Table();

  struct Slot {
    uint32_t generation = 1;
    uint32_t nextFree = 0;
    Object* object = nullptr;
  };
  static constexpr uint32_t kChunk = 256;
  Slot* SlotAt(uint32_t index) const { return &chunks_[index / kChunk][index % kChunk]; }

  SpinLock lock_;
  // Slots live in fixed chunks, so growing the table never moves one.
  std::array<std::unique_ptr<Slot[]>, kMaxObjects / kChunk> chunks_;
  uint32_t used_ = 0;               // slots handed out so far
  uint32_t freeHead_ = UINT32_MAX;  // a list of freed slots through nextFree
  Bitmap* stockBitmap_ = nullptr;
  Font* stockFont_ = nullptr;
};

// Bitmaps larger than this are refused, however they are asked for.
constexpr uint64_t kMaxPixelBytes = 64u << 20;

// A bitmap with zeroed pixels and palette; nullptr for a size of 0 or below, a pixel
// block over kMaxPixelBytes or a failed allocation.
std::unique_ptr<Bitmap> NewBitmap(const PixelFormat& format, int width, int height);

// Puts an object into the table under its lock; NULL when the table is full.
HGDIOBJ AddLocked(std::unique_ptr<Object> object);

// The stock font's engine font, made on first use (finding a face is slow, so not at start-up).
w32font::Font* StockEngineFont();

}  // namespace w32gdi
