/*
 * Looks a text up by its bytes; a miss is decoded over the entry with the lowest clock stamp, so
 * unfilled entries (stamp 0) go first.
 */
#include "recent_texts.h"

#include <cstring>

namespace w32font {

const RecentTexts::Entry* RecentTexts::Find(CodePageDecoder& decoder, const char* text, size_t length) {
  if (length > kMaxBytes) return nullptr;
  Entry* oldest = &entries_[0];
  for (Entry& entry : entries_) {
    // An unfilled entry also has length 0, so without the stamp test an empty text would match it.
    if (entry.used != 0 && entry.length == length && std::memcmp(entry.bytes, text, length) == 0) {
      entry.used = ++clock_;
      return &entry;
    }
    if (entry.used < oldest->used) oldest = &entry;
  }
  Entry& entry = *oldest;
  entry.length = length;
  std::memcpy(entry.bytes, text, length);
  entry.count = 0;
  decoder.ForEach(text, length, [&entry](char32_t cp) {
    if (entry.count < kMaxBytes) entry.codes[entry.count++] = cp;
  });
  entry.used = ++clock_;
  return &entry;
}

}  // namespace w32font
