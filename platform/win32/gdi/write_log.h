// Where a bitmap has been written, so that a frame copied whole onto another bitmap again
// and again sends only what changed. A game composes each frame on a back buffer by first
// copying a still background over it whole, then copies the back buffer whole onto the
// window: two full-size copies a frame, where the few hundred small things drawn between
// them touch a small part of the picture.
//
// A bitmap that keeps a log notes every write, by any GDI call or announced by the owner of
// its pixel memory, a piece of 16 pixels of one row at a time (a piece of the window's
// 32-bit pixels is one 64-byte cache line). A copy of one whole logged bitmap onto another
// of its size that repeats the last copy between the two copies only the pieces written in
// either since: every other piece already holds what the copy would put there. So a copy
// leaves exactly the pixels it always did, provided every direct write into a logged
// bitmap's memory is announced (Win32NoteBitsWritten).
//
// Pieces one row high, because the frame's bytes are paid line by line: after the timer's
// sleep between frames neither bitmap is in the caches, and a star of one pixel costs one
// line of each, where a block of 8 rows around it cost eight.
//
// Each log keeps two sets of pieces, one bit a piece, a row of pieces in whole words: those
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
  // a frame notes hundreds of small writes. Past one write for every 512 pixels between
  // two whole copies onto or from the bitmap, it counts as written all over: a frame that
  // draws that much is copied whole, without the cost of noting each write.
  void Wrote(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    if (left >= right || top >= bottom) return;  // nothing written (an empty text, say)
    zero_ = false;
    if (allSinceTaken_ && allSinceRead_) return;  // all of it counts as written already
    if (++writes_ > limit_) return WroteAll();
    WrotePieces(left, top, right, bottom);
  }
  void WroteAll() {
    zero_ = false;
    allSinceTaken_ = allSinceRead_ = true;
  }
  // Nothing written and no copy taken since the log was made on zeroed pixels: a copy from
  // it is a fill.
  bool Zero() const { return zero_; }

  // This bitmap (the destination) takes the whole of source, a bitmap of the same size.
  // copy(left, top, right, bottom) copies that rectangle, the same one in both; it is
  // called for the whole bitmap, or only for rectangles around the pieces written in
  // either since the last such copy from source. Copying a piece that did not change
  // does no harm (it holds those pixels already), so short gaps between changed pieces
  // are copied too, and rows whose changed pieces are one run, the same as the row's
  // above, are copied together: a call a row for a sprite or a text would cost more
  // than its pixels.
  template <class Copy>
  void TakeWhole(WriteLog& source, Copy copy) {
    const bool repeat = source_ == source.serial_ && source.reader_ == serial_;
    if (!repeat || allSinceTaken_ || source.allSinceRead_) {
      copy(0, 0, width_, height_);
      allSinceRead_ = true;  // for whoever copies this bitmap next
    } else {
      Band band;  // rows above, not yet copied, whose one run is the same
      for (int row = 0; row < height_; ++row) {
        int first = -1, end = 0;  // the run being gathered: columns [first, end)
        bool several = false;     // the row has had a run copied already
        for (int word = 0; word < words_; ++word) {
          const size_t i = Index(row, word);
          uint64_t changed = sinceTaken_[i] | source.sinceRead_[i];
          sinceRead_[i] |= changed;  // copied pieces are written for this bitmap's readers
          for (; changed != 0; changed &= changed - 1) {
            const int column = word * 64 + __builtin_ctzll(changed);
            if (first >= 0 && column - end > kGap) {
              band.Flush(*this, copy);
              copy(Left(first), row, Right(end), row + 1);
              first = -1;
              several = true;
            }
            if (first < 0) first = column;
            end = column + 1;
          }
        }
        if (first < 0) {
          band.Flush(*this, copy);
        } else if (several) {
          copy(Left(first), row, Right(end), row + 1);
        } else if (band.rows > 0 && band.first == first && band.end == end) {
          ++band.rows;
        } else {
          band.Flush(*this, copy);
          band = Band{first, end, row, 1};
        }
      }
      band.Flush(*this, copy);
    }
    Clear(sinceTaken_);
    allSinceTaken_ = false;
    Clear(source.sinceRead_);
    source.allSinceRead_ = false;
    source_ = source.serial_;
    source.reader_ = serial_;
    writes_ = source.writes_ = 0;
    zero_ = false;  // it holds what the copy put there, which a palette may have made a colour
  }

 private:
  static constexpr int kPieceWidth = 16;
  static constexpr int kGap = 2;  // unchanged pieces between two changed ones copied with them

  // Rows [top, top + rows) with the one run of columns [first, end), waiting to be copied.
  struct Band {
    int first = 0, end = 0, top = 0, rows = 0;
    template <class Copy>
    void Flush(const WriteLog& log, Copy& copy) {
      if (rows > 0) copy(log.Left(first), top, log.Right(end), top + rows);
      rows = 0;
    }
  };

  WriteLog(int width, int height, std::unique_ptr<uint64_t[]> sets, bool zero);
  void WrotePieces(int64_t left, int64_t top, int64_t right, int64_t bottom);
  void Clear(uint64_t* set) const { std::fill(set, set + static_cast<size_t>(height_) * words_, 0); }

  size_t Index(int row, int word) const { return static_cast<size_t>(row) * words_ + word; }
  int Left(int column) const { return column * kPieceWidth; }
  int Right(int end) const { return std::min(end * kPieceWidth, width_); }

  const uint64_t serial_;                // no two logs alike, for as long as the program runs
  const int width_, height_, words_;     // words_: a row's words of bits, a bit a piece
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
