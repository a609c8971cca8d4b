// Where a bitmap has been written, so that a frame copied whole onto another bitmap again
// and again sends only what changed. A game composes each frame on a back buffer by first
// copying a still background over it whole, then copies the back buffer whole onto the
// window: two full-size copies a frame, where the few hundred small things drawn between
// them touch a small part of the picture.
//
// A bitmap that keeps a log notes every write, by any GDI call or announced by the owner of
// its pixel memory, a tile of 16 x 8 pixels at a time (a tile's row of the window's 32-bit
// pixels is one 64-byte cache line). A copy of one whole logged bitmap onto another of its
// size that repeats the last copy between the two copies only the tiles written in either
// since: every other tile already holds what the copy would put there. So a copy leaves
// exactly the pixels it always did, provided every direct write into a logged bitmap's
// memory is announced (Win32NoteBitsWritten).
//
// Each log keeps two sets of tiles, one bit a tile, a row of tiles in whole words: those
// written since the bitmap last took a whole copy, and those written since another last
// took one from it. Only the last of those others counts: a copy from a bitmap read in
// between by a third is whole again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

namespace w32gdi {

class WriteLog {
 public:
  // nullptr when there is no memory for it: the bitmap is then copied whole every time.
  // zero: every byte of the bitmap's pixels is 0 now.
  static std::unique_ptr<WriteLog> Make(int width, int height, bool zero);

  // Pixels [left, right) x [top, bottom) were written; clipped to the bitmap here. Inline:
  // a frame notes hundreds of small writes. Past a quarter of the tiles' count of writes
  // between two whole copies onto or from the bitmap, it counts as written all over: a
  // frame that draws that much is copied whole, without the cost of noting each write.
  void Wrote(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    if (left >= right || top >= bottom) return;  // nothing written (an empty text, say)
    zero_ = false;
    if (allSinceTaken_ && allSinceRead_) return;  // all of it counts as written already
    if (++writes_ > limit_) return WroteAll();
    WroteTiles(left, top, right, bottom);
  }
  void WroteAll() {
    zero_ = false;
    allSinceTaken_ = allSinceRead_ = true;
  }
  // Nothing written since the log was made on zeroed pixels: a copy from it is a fill.
  bool Zero() const { return zero_; }

  // This bitmap (the destination) takes the whole of source, a bitmap of the same size.
  // copy(left, top, right, bottom) copies that rectangle, the same one in both; it is
  // called for the whole bitmap, or only for rectangles around the tiles written in
  // either since the last such copy from source. Copying a tile that did not change
  // does no harm (it holds those pixels already), so short gaps between changed tiles
  // are copied too, and full-width rows of tiles run together: a call per row of a few
  // pixels would cost more than the pixels.
  template <class Copy>
  void TakeWhole(WriteLog& source, Copy copy) {
    const bool repeat = source_ == source.serial_ && source.reader_ == serial_;
    if (!repeat || allSinceTaken_ || source.allSinceRead_) {
      copy(0, 0, width_, height_);
      allSinceRead_ = true;  // for whoever copies this bitmap next
    } else {
      int wideFrom = -1;  // the first of the full-width rows of tiles not yet copied
      for (int row = 0; row < rows_; ++row) {
        int first = -1, end = 0;  // the run being gathered: columns [first, end)
        for (int word = 0; word < words_; ++word) {
          const size_t i = Index(row, word);
          uint64_t changed = sinceTaken_[i] | source.sinceRead_[i];
          sinceRead_[i] |= changed;  // copied tiles are written for this bitmap's readers
          for (; changed != 0; changed &= changed - 1) {
            const int column = word * 64 + __builtin_ctzll(changed);
            if (first >= 0 && column - end > kGap) {
              copy(Left(first), Top(row), Right(end), Bottom(row));
              first = -1;
            }
            if (first < 0) first = column;
            end = column + 1;
          }
        }
        const bool wide = first == 0 && end == columns_;
        if (!wide && wideFrom >= 0) {
          copy(0, Top(wideFrom), width_, Top(row));
          wideFrom = -1;
        }
        if (wide) {
          if (wideFrom < 0) wideFrom = row;
        } else if (first >= 0) {
          copy(Left(first), Top(row), Right(end), Bottom(row));
        }
      }
      if (wideFrom >= 0) copy(0, Top(wideFrom), width_, height_);
    }
    Clear(sinceTaken_);
    allSinceTaken_ = false;
    Clear(source.sinceRead_);
    source.allSinceRead_ = false;
    source_ = source.serial_;
    source.reader_ = serial_;
    writes_ = source.writes_ = 0;
  }

 private:
  static constexpr int kTileWidth = 16, kTileHeight = 8;
  static constexpr int kGap = 2;  // unchanged tiles between two changed ones copied with them

  WriteLog(int width, int height, std::unique_ptr<uint64_t[]> sets, bool zero);
  void WroteTiles(int64_t left, int64_t top, int64_t right, int64_t bottom);
  void Clear(uint64_t* set) const { std::fill(set, set + static_cast<size_t>(rows_) * words_, 0); }

  size_t Index(int row, int word) const { return static_cast<size_t>(row) * words_ + word; }
  int Left(int column) const { return column * kTileWidth; }
  int Right(int end) const { return std::min(end * kTileWidth, width_); }
  int Top(int row) const { return row * kTileHeight; }
  int Bottom(int row) const { return std::min((row + 1) * kTileHeight, height_); }

  const uint64_t serial_;  // no two logs alike, for as long as the program runs
  const int width_, height_, columns_, rows_, words_;
  std::unique_ptr<uint64_t[]> storage_;  // both sets
  uint64_t* sinceTaken_;                 // written since this bitmap last took a whole copy
  uint64_t* sinceRead_;                  // written since reader_ last took a whole copy of it
  bool allSinceTaken_ = true;            // as if every bit of the set were on
  bool allSinceRead_ = true;
  uint64_t source_ = 0;  // the serial of the last bitmap copied whole onto this one (0: none)
  uint64_t reader_ = 0;  // the serial of the last bitmap that took a whole copy of this one
  uint64_t writes_ = 0;  // Wrote calls since the last whole copy onto or from this bitmap
  const uint64_t limit_;
  bool zero_;
};

}  // namespace w32gdi
