// Decoding the header of an extended dialog template (DLGTEMPLATEEX):
//   WORD dlgVer (1), WORD signature (0xFFFF), DWORD helpID, DWORD exStyle, DWORD style,
//   WORD cDlgItems, short x, y, cx, cy, menu, windowClass (each 0, 0xFFFF + ordinal, or a
//   NUL-terminated UTF-16 string), title (a string), and with DS_SETFONT:
//   WORD pointsize, WORD weight, BYTE italic, BYTE charset, typeface (a string).
#include "win32/dialog_template.h"

#include <new>

#include "win32/res/read_le.h"
#include "win32/styles.h"

namespace {

class Cursor {
 public:
  Cursor(const BYTE* data, size_t size) : data_(data), size_(size) {}

  bool u8(BYTE* v) { return ReadU8(data_, size_, at_, v) && step(1); }
  bool u16(WORD* v) { return ReadU16(data_, size_, at_, v) && step(2); }
  bool u32(DWORD* v) { return ReadU32(data_, size_, at_, v) && step(4); }
  bool i16(short* v) {
    WORD w;
    if (!u16(&w)) return false;
    *v = static_cast<short>(w);
    return true;
  }

  // A NUL-terminated UTF-16 string; FALSE if the template ends first.
  bool text(std::u16string* out) {
    out->clear();
    for (WORD unit; u16(&unit);) {
      if (unit == 0) return true;
      out->push_back(static_cast<char16_t>(unit));
    }
    return false;
  }

  // A menu or class field. Ordinals are not supported here: FALSE, as for a broken field.
  bool nameOrEmpty(std::u16string* out) {
    WORD first;
    if (!ReadU16(data_, size_, at_, &first)) return false;
    if (first == 0xFFFF) return false;
    return text(out);
  }

 private:
  bool step(size_t n) {
    at_ += n;
    return true;
  }
  const BYTE* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

namespace {

BOOL Parse(const BYTE* data, DWORD size, DialogTemplate* out) {
  Cursor c(data, size);
  DialogTemplate t;
  if (!c.u16(&t.dlgVer) || !c.u16(&t.signature) || t.dlgVer != 1 || t.signature != 0xFFFF) return FALSE;
  if (!c.u32(&t.helpID) || !c.u32(&t.exStyle) || !c.u32(&t.style) || !c.u16(&t.cDlgItems)) return FALSE;
  if (!c.i16(&t.x) || !c.i16(&t.y) || !c.i16(&t.cx) || !c.i16(&t.cy)) return FALSE;
  if (!c.nameOrEmpty(&t.menu) || !c.nameOrEmpty(&t.windowClass) || !c.text(&t.title)) return FALSE;
  if (t.style & DS_SETFONT) {
    if (!c.u16(&t.pointsize) || !c.u16(&t.weight) || !c.u8(&t.italic) || !c.u8(&t.charset)) return FALSE;
    if (!c.text(&t.typeface)) return FALSE;
  }
  *out = std::move(t);
  return TRUE;
}

}  // namespace

BOOL Win32ParseDialogTemplate(const BYTE* data, DWORD size, DialogTemplate* out) {
  if (data == nullptr || out == nullptr) return FALSE;
  // The strings are bounded by the template's bytes; memory running out for them is
  // one more reason for FALSE, with *out untouched.
  try {
    return Parse(data, size, out);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}
