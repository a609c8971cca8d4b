/*
 * Walks a buffer of .res bytes entry by entry to find a resource by type and name, or to check the
 * whole buffer. ResReadEntry does the bounds checks and gives the offset of the next entry, which
 * ResFind and ResValidate follow. ResFieldMatches compares a field with an id from
 * ResIdFromString. Names are not copied: an id keeps the caller's pointer and an entry keeps
 * offsets, so the text and the buffer must outlive them.
 */
#include "win32/res/res_walk.h"

#include "win32/res/read_le.h"

namespace {

constexpr size_t kFixedTail = 16;  // DataVersion .. Characteristics
// Two sizes, a type and a name as ordinals of 4 bytes each, and the tail: 32 bytes.
constexpr size_t kMinHeader = 8 + 4 + 4 + kFixedTail;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads a TYPE or NAME field starting at offset and ending before limit.
bool ReadField(const BYTE* bytes, size_t limit, size_t offset, ResField* out, size_t* end) {
  WORD first;
  if (!ReadU16(bytes, limit, offset, &first)) return false;
  if (first == 0xFFFF) {
    if (!ReadU16(bytes, limit, offset + 2, &out->ordinal)) return false;
    out->isOrdinal = true;
    *end = offset + 4;
    return true;
  }
  out->isOrdinal = false;
  out->textOffset = offset;
  for (size_t at = offset;; at += 2) {
    WORD unit;
    if (!ReadU16(bytes, limit, at, &unit)) return false;  // no NUL inside the header
    if (unit == 0) {
      out->textLength = (at - offset) / 2;
      *end = at + 2;
      return true;
    }
  }
}

}  // namespace

bool ResIdFromString(LPCSTR text, ResId* out) {
  if (text == nullptr) return false;
  // This test must come before text is read as a string, since an ordinal is a small number in
  // place of a pointer.
  if (IS_INTRESOURCE(text)) {
    *out = {LOWORD(text), nullptr};
    return out->ordinal != 0;
  }
  if (text[0] == '\0') return false;
  // "#123" is ordinal 123 and "#70000" is refused, but "#12a" falls through and is a plain name.
  // Testing the limit at each digit keeps value from overflowing.
  if (text[0] == '#' && text[1] >= '0' && text[1] <= '9') {
    unsigned long value = 0;
    const char* p = text + 1;
    for (; *p >= '0' && *p <= '9'; ++p) {
      value = value * 10 + static_cast<unsigned long>(*p - '0');
      if (value > 0xFFFF) return false;
    }
    if (*p == '\0') {
      *out = {static_cast<WORD>(value), nullptr};
      return value != 0;
    }
  }
  *out = {0, text};
  return true;
}

// Fills *out only once the header and the data are both known to fit, so a failure leaves it as it
// was.
bool ResReadEntry(const BYTE* bytes, size_t size, size_t offset, ResEntry* out) {
  if (bytes == nullptr || offset % 4 != 0) return false;
  ResEntry e;
  e.offset = offset;
  if (!ReadU32(bytes, size, offset, &e.dataSize) || !ReadU32(bytes, size, offset + 4, &e.headerSize)) return false;
  if (e.headerSize < kMinHeader || e.headerSize % 4 != 0 || !Fits(size, offset, e.headerSize)) return false;
  const size_t headerEnd = offset + e.headerSize;
  // The names must leave room for the fixed fields at the header's end.
  const size_t namesEnd = headerEnd - kFixedTail;
  size_t at = 0;
  if (!ReadField(bytes, namesEnd, offset + 8, &e.type, &at)) return false;
  if (!ReadField(bytes, namesEnd, at, &e.name, &at)) return false;
  // The fixed fields start at a multiple of four: names ending at 46 put them at 48. The reads
  // below need no check, as namesEnd leaves 16 bytes for them.
  at = (at + 3) & ~static_cast<size_t>(3);
  if (at > namesEnd) return false;
  ReadU32(bytes, size, at, &e.dataVersion);
  ReadU16(bytes, size, at + 4, &e.memoryFlags);
  ReadU16(bytes, size, at + 6, &e.languageId);
  ReadU32(bytes, size, at + 8, &e.version);
  ReadU32(bytes, size, at + 12, &e.characteristics);
  e.dataOffset = headerEnd;
  if (!Fits(size, e.dataOffset, e.dataSize)) return false;
  // The data's padding may run past the end of the last entry; the walk stops there.
  const size_t dataEnd = e.dataOffset + e.dataSize;
  // Rounds up to the next entry: 37 goes to 40, while the outer % 4 keeps 40 at 40.
  e.next = dataEnd + ((4 - dataEnd % 4) % 4);
  *out = e;
  return true;
}

// A .res file is recognised by its empty first entry: no data, a 32-byte header, and ordinal 0 for
// both type and name.
bool ResIsResFile(const BYTE* bytes, size_t size) {
  ResEntry e;
  return ResReadEntry(bytes, size, 0, &e) && e.dataSize == 0 && e.headerSize == 32 && e.type.isOrdinal &&
         e.type.ordinal == 0 && e.name.isOrdinal && e.name.ordinal == 0;
}

bool ResFieldMatches(const BYTE* bytes, const ResField& field, const ResId& id) {
  if (id.name == nullptr) return field.isOrdinal && field.ordinal == id.ordinal;
  if (field.isOrdinal) return false;
  size_t i = 0;
  for (; i < field.textLength; ++i) {
    const char c = id.name[i];
    if (c == '\0') return false;
    const WORD unit = PeekU16(bytes, field.textOffset + 2 * i);
    // Names are matched as ASCII, letters without case; anything else never matches.
    if (unit >= 0x80 || static_cast<unsigned char>(c) >= 0x80) return false;
    if (Upper(static_cast<char>(unit)) != Upper(c)) return false;
  }
  // The field has ended, so the id must end here too; otherwise "ICON" in the file would match
  // "ICONS".
  return id.name[i] == '\0';
}

bool ResFind(const BYTE* bytes, size_t size, const ResId& type, const ResId& name, ResEntry* out) {
  ResEntry e;
  // Every entry takes at least 32 bytes, so the walk ends.
  for (size_t offset = 0; offset < size; offset = e.next) {
    // A broken entry ends the search, because there is no offset to go on from. The language is
    // not compared: of entries that differ only in that, the first wins.
    if (!ResReadEntry(bytes, size, offset, &e)) return false;
    if (ResFieldMatches(bytes, e.type, type) && ResFieldMatches(bytes, e.name, name)) {
      *out = e;
      return true;
    }
  }
  return false;
}

bool ResValidate(const BYTE* bytes, size_t size) {
  if (!ResIsResFile(bytes, size)) return false;
  ResEntry e;
  size_t offset = 0;
  while (offset < size) {
    if (!ResReadEntry(bytes, size, offset, &e)) return false;
    offset = e.next;
  }
  return true;
}
