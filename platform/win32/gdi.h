// The GDI subset: memory device contexts, DIB sections, bitmaps from resources, block
// copies, pixels, fills, fonts and text. Works on memory alone; needs no display.
#pragma once

#include "win32/types.h"

// Raster operations, background modes, object types.
#define SRCCOPY 0x00CC0020
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
#define TRANSPARENT 1
#define OPAQUE 2
#define OBJ_BITMAP 7
#define OBJ_FONT 6
#define CLR_INVALID 0xFFFFFFFF

// DrawText formats.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_SINGLELINE 0x00000020
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400

// Font parameters.
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define HANGUL_CHARSET 129
#define OUT_DEFAULT_PRECIS 0
#define OUT_STROKE_PRECIS 3
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

// LoadImage.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define LR_DEFAULTCOLOR 0x0000
#define LR_DEFAULTSIZE 0x0040
#define LR_CREATEDIBSECTION 0x2000

#define LR_LOADFROMFILE 0x0010

// The other object types GetObjectType answers (GetCurrentObject takes only the two above).
#define OBJ_BRUSH 2
#define OBJ_MEMDC 10

// Device contexts. Only memory DCs exist here: CreateCompatibleDC gives one whether or
// not a DC is passed. A new DC has no drawable bitmap (a 1 x 1 monochrome stock bitmap
// stands in, as on Windows), the stock font, black text on an opaque white background.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// Bitmaps and fonts can be selected; the result is the object of that kind that was
// selected before, NULL on failure. A bitmap can be selected into one DC at a time.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
// FALSE for a stale or wrong handle, a stock object, or an object still selected.
BOOL DeleteObject(HGDIOBJ ho);
DWORD GetObjectType(HGDIOBJ h);
// Bitmaps only: fills a BITMAP (bmWidthBytes is the DIB's stride) and returns its size;
// with pv NULL returns the size needed; 0 on failure or when c is too small.
int GetObjectA(HANDLE h, int c, LPVOID pv);

// DIB sections: bottom-up (biHeight > 0), BI_RGB at 4, 8, 16, 24 or 32 bits, or
// BI_BITFIELDS at 16 or 32 bits (three DWORD masks after the header). The colour table
// of a 4- or 8-bit section is read from bmiColors (biClrUsed entries, all when 0).
// The pixels start zeroed. NULL for anything else, hSection included.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD offset);
// The colour table of the bitmap selected into hdc; 0 for a bitmap without one.
UINT GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq);
UINT SetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, const RGBQUAD* prgbq);

// Block copy, SRCCOPY only, converting between formats; clipped to both bitmaps.
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
// Fills a rectangle without a brush: BLACKNESS or WHITENESS only (on a palette, its
// nearest colour to black or white); clipped to the bitmap. Allocates nothing.
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
// The colour actually set (the nearest one a palette or 16-bit pixel holds), or
// CLR_INVALID outside the bitmap or without one.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);

// DC attributes; each returns the previous value (CLR_INVALID, 0 on failure).
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);

HBRUSH CreateSolidBrush(COLORREF color);
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);

// Width, escapement, orientation, underline, strike-out and the precisions are accepted
// and not rendered. NULL when no font can be made.
HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName);
// One line of text in the selected font and the DC's text colour and background mode,
// on a 24- or 32-bit bitmap. Returns the height of the text, 0 on failure.
int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);

// IMAGE_BITMAP from a module's RT_BITMAP resources, always as a DIB section at the
// bitmap's own size and depth (cx and cy 0 or that size). NULL if missing or unreadable.
HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);

// Platform extension: a bitmap from a packed DIB (a resource bitmap: the info header,
// the colour table or masks, the pixels; no file header). The bytes are untrusted: any
// size that does not fit them, a depth or compression not listed at CreateDIBSection,
// a pixel block over 64 MiB gives NULL. A top-down DIB (negative height) is accepted
// and stored bottom-up. BITMAPCOREHEADER and the V4/V5 headers are read too.
HBITMAP Win32CreateBitmapFromPackedDib(const BYTE* data, DWORD size);

// Platform extension: a copy of a whole bitmap onto another of its size sends only what
// changed since the last one when both bitmaps keep track of their writes, which every
// GDI call that draws on them notes. Whoever writes such a bitmap's pixel memory directly
// (a DIB section's bits) announces each write with Win32NoteBitsWritten, the rectangle
// in the GDI calls' coordinates (row 0 at the top); a write not announced may not reach
// the next copy. Track: FALSE for no bitmap, or no memory to keep track. On Windows both
// do nothing, the system copying everything.
BOOL Win32TrackBitsWrites(HBITMAP hbm);
void Win32NoteBitsWritten(HBITMAP hbm, int x, int y, int cx, int cy);
