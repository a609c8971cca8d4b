/*
 * Creates write logs and turns written rectangles into bits. Make allocates one zeroed block that
 * holds both sets, and the constructor points each set at its half. Wrote, in the header, passes
 * on the writes it doesn't settle itself to WrotePieces, which marks the same pieces in both sets;
 * TakeWhole later reads and clears them separately.
 */
#include "write_log.h"

#include <atomic>
#include <new>

namespace w32gdi {

namespace {

// Starts at 1 because 0 in source_ and reader_ means no bitmap.
std::atomic<uint64_t> next_serial{1};

// Division rounded up: 1,200 pixels make 75 pieces, and 75 bits need 2 words.
int Count(int pixels, int per) { return static_cast<int>((static_cast<int64_t>(pixels) + per - 1) / per); }

// Bits [first, end) of a row of words.
void SetBits(uint64_t* row, int first, int end) {
  for (int word = first / 64; word * 64 < end; ++word) {
    const int from = std::max(first - word * 64, 0), to = std::min(end - word * 64, 64);
    // Shifting a 64-bit value by 64 is undefined, so a full word is a case of its own.
    const uint64_t high = to == 64 ? ~uint64_t{0} : (uint64_t{1} << to) - 1;
    row[word] |= high & ~((uint64_t{1} << from) - 1);
  }
}

}  // namespace

// Members are set in declaration order, so storage_ is filled before the two pointers into it.
WriteLog::WriteLog(int width, int height, std::unique_ptr<uint64_t[]> sets, bool zero)
    : serial_(next_serial++),
      width_(width),
      height_(height),
      words_(Count(Count(width, kPieceWidth), 64)),
      storage_(std::move(sets)),
      sinceTaken_(storage_.get()),
      sinceRead_(storage_.get() + static_cast<size_t>(height_) * words_),
      limit_(static_cast<uint64_t>(width) * static_cast<uint64_t>(height) / 512),
      zero_(zero) {}

std::unique_ptr<WriteLog> WriteLog::Make(int width, int height, bool zero) {
  if (width <= 0 || height <= 0) return nullptr;
  const size_t words = static_cast<size_t>(Count(Count(width, kPieceWidth), 64)) * static_cast<size_t>(height);
  std::unique_ptr<uint64_t[]> sets(new (std::nothrow) uint64_t[2 * words]());
  if (!sets) return nullptr;
  return std::unique_ptr<WriteLog>(new (std::nothrow) WriteLog(width, height, std::move(sets), zero));
}

void WriteLog::WrotePieces(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  left = std::max<int64_t>(left, 0), top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, width_), bottom = std::min<int64_t>(bottom, height_);
  if (left >= right || top >= bottom) return;
  // Pixels 10 to 39 (right = 40) give first 0 and end 3.
  const int first = static_cast<int>(left / kPieceWidth), end = static_cast<int>((right - 1) / kPieceWidth) + 1;
  if (first / 64 == (end - 1) / 64) {  // within one word of each row, as all but very wide writes are
    uint64_t bits = 0;
    // An end of 64 must stay 64 here; end % 64 would make it 0 and mark nothing.
    SetBits(&bits, first % 64, (end - 1) % 64 + 1);
    for (size_t i = Index(static_cast<int>(top), first / 64), last = Index(static_cast<int>(bottom), first / 64);
         i < last; i += words_) {
      sinceTaken_[i] |= bits;
      sinceRead_[i] |= bits;
    }
    return;
  }
  for (int row = static_cast<int>(top); row < bottom; ++row) {
    SetBits(sinceTaken_ + Index(row, 0), first, end);
    SetBits(sinceRead_ + Index(row, 0), first, end);
  }
}

}  // namespace w32gdi
