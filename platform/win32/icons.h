// Icons from resources (a USER call, kept beside the resource walker it rests on).
#pragma once

#include "win32/types.h"

#define SM_CXICON 11
#define SM_CYICON 12

// The image of the standard icon size (32 x 32) from icon group lpIconName of the
// module; NULL if there is none. Icons loaded this way are shared and never destroyed.
HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);

// Platform extension: the icon's pixels as 32-bit ARGB rows, top row first, alpha 0
// where the mask is transparent. FALSE for a handle that is not an icon.
BOOL Win32GetIconPixels(HICON hIcon, int* width, int* height, const DWORD** argb);

// Platform extension: image `index` (from 0, largest first) of every image in the icon's
// group that decodes, in the same form; FALSE past the last or for a handle that is not
// an icon. A window manager that shows icons at several sizes gets them all.
BOOL Win32GetIconGroupImage(HICON hIcon, int index, int* width, int* height, const DWORD** argb);
