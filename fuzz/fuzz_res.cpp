// The resource calls on an arbitrary .res file: register it as a module, look up what the
// game looks up, walk every entry, and hand dialog templates, icon groups, icon images
// and bitmaps to their readers. Each reader gets its bytes in a buffer of exactly their
// size, so that a read past them shows under ASan.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win32/dialog_template.h"
#include "win32/gdi.h"
#include "win32/icons.h"
#include "win32/res/icon_dib.h"
#include "win32/res/module.h"
#include "win32/res/res_walk.h"
#include "win32/resources.h"

namespace {

// Modules live for the program's life and are found by a walk of all of them, so one
// module per input would slow the fuzzer down without end. One module is registered on
// the first input and then pointed at each input's bytes in turn (libFuzzer's copy,
// exactly as long as the input). Its icon cache lives on, so LoadIconA decodes a group of
// a given name only the first time; DecodeIconDib below sees every icon image.
HMODULE ModuleFor(const uint8_t* data, size_t size) {
  static HMODULE module = nullptr;
  if (module == nullptr) {
    module = Win32RegisterModule(data, static_cast<DWORD>(size));
    if (module == nullptr) abort();  // a .res file it would not register
  }
  auto* m = const_cast<Win32Module*>(Win32ModuleFromHandle(module));
  m->bytes = data;
  m->size = size;
  return module;
}

volatile unsigned g_sink;

void Touch(const BYTE* p, size_t n) {
  unsigned sum = 0;
  for (size_t i = 0; i < n; ++i) sum += p[i];
  g_sink = sum;
}

std::vector<BYTE> Copy(const BYTE* p, size_t n) { return std::vector<BYTE>(p, p + n); }

// What LoadResource gives must lie inside the module's bytes.
void LoadAndTouch(HMODULE module, const BYTE* base, size_t size, LPCSTR name, LPCSTR type) {
  HRSRC found = FindResourceA(module, name, type);
  if (found == nullptr) return;
  HGLOBAL loaded = LoadResource(module, found);
  const BYTE* p = static_cast<const BYTE*>(LockResource(loaded));
  DWORD n = SizeofResource(module, found);
  if (p == nullptr) return;
  if (p < base || static_cast<size_t>(p - base) > size || n > size - static_cast<size_t>(p - base)) abort();
  Touch(p, n);
  // What the dialog code may read from a template: the rest of the module, no more.
  if (n > 0 && Win32ModuleBytesFrom(p) != size - static_cast<size_t>(p - base)) abort();
}

// The entry's name as LoadIconA and LoadImageA take it: an ordinal, or ASCII.
bool NameOf(const BYTE* bytes, const ResField& field, std::string* text, LPCSTR* name) {
  if (field.isOrdinal) {
    *name = MAKEINTRESOURCE(field.ordinal);
    return field.ordinal != 0;
  }
  text->clear();
  for (size_t i = 0; i < field.textLength; ++i) {
    const BYTE* unit = bytes + field.textOffset + 2 * i;
    if (unit[1] != 0 || unit[0] == 0 || unit[0] >= 0x80) return false;
    *text += static_cast<char>(unit[0]);
  }
  *name = text->c_str();
  return !text->empty();
}

void ReadEntry(HMODULE module, const BYTE* bytes, const ResEntry& e) {
  if (!e.type.isOrdinal) return;
  const std::vector<BYTE> data = Copy(bytes + e.dataOffset, e.dataSize);
  std::string text;
  LPCSTR name = nullptr;
  switch (e.type.ordinal) {
    case 5: {  // RT_DIALOG
      DialogTemplate t;
      Win32ParseDialogTemplate(data.data(), static_cast<DWORD>(data.size()), &t);
      break;
    }
    case 3: {  // RT_ICON
      IconPixels pixels;
      if (DecodeIconDib(data.data(), data.size(), &pixels) &&
          pixels.argb.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height))
        abort();
      break;
    }
    case 14: {  // RT_GROUP_ICON
      if (!NameOf(bytes, e.name, &text, &name)) break;
      HICON icon = LoadIconA(module, name);
      int w = 0, h = 0;
      const DWORD* argb = nullptr;
      if (icon != nullptr && Win32GetIconPixels(icon, &w, &h, &argb))
        Touch(reinterpret_cast<const BYTE*>(argb), static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
      // Every image of the group, as the window hands them to the window manager; a
      // group has at most 65,535.
      for (int i = 0; icon != nullptr && Win32GetIconGroupImage(icon, i, &w, &h, &argb); ++i) {
        if (i > 0xFFFF || w <= 0 || h <= 0) abort();
        Touch(reinterpret_cast<const BYTE*>(argb), static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
      }
      break;
    }
    case 2: {  // RT_BITMAP
      if (!NameOf(bytes, e.name, &text, &name)) break;
      HANDLE bitmap = LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_DEFAULTSIZE);
      if (bitmap != nullptr && !DeleteObject(bitmap)) abort();
      break;
    }
    default: break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > UINT32_MAX) return 0;
  if (!ResIsResFile(data, size)) {
    if (Win32RegisterModule(data, static_cast<DWORD>(size)) != nullptr) abort();  // not a .res file
    return 0;
  }
  HMODULE module = ModuleFor(data, size);
  const BYTE* bytes = data;
  ResValidate(bytes, size);

  // What the game asks for, and a few forms of asking.
  static const struct {
    WORD name, type;
  } kLookups[] = {{102, 5}, {128, 14}, {1, 3}, {2, 3}, {129, 2}, {130, 2}, {133, 2}, {1, 16}};
  for (const auto& l : kLookups) LoadAndTouch(module, bytes, size, MAKEINTRESOURCE(l.name), MAKEINTRESOURCE(l.type));
  LoadAndTouch(module, bytes, size, "#102", "#5");
  LoadAndTouch(module, bytes, size, "Pellux", "Custom");

  // Every entry, in file order, until the end or the first broken one.
  ResEntry e;
  size_t offset = 0;
  while (offset < size && ResReadEntry(bytes, size, offset, &e) && e.next > offset) {
    ReadEntry(module, bytes, e);
    offset = e.next;
  }
  return 0;
}
