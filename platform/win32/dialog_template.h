// The extended dialog template (DLGTEMPLATEEX) decoded from resource bytes.
#pragma once

#include <string>

#include "win32/types.h"

struct DialogTemplate {
  WORD dlgVer = 0;
  WORD signature = 0;
  DWORD helpID = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  WORD cDlgItems = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  // Menu and class by name only: a template naming either by ordinal is refused.
  std::u16string menu;         // empty: no menu
  std::u16string windowClass;  // empty: the standard dialog class
  std::u16string title;
  WORD pointsize = 0;  // only with DS_SETFONT
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::u16string typeface;
};

// Decodes the header of an extended template (its controls are not read), reading no
// byte past size. FALSE, with *out untouched, when the bytes are truncated, a string is
// unterminated, or they are not an extended template.
BOOL Win32ParseDialogTemplate(const BYTE* data, DWORD size, DialogTemplate* out);
