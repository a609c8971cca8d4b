// Included without platform/win32api.h: here CreateFontA is the system's own.
#include <windows.h>

HFONT PelluxCreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                        DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                        DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName);

namespace {

// The code page a face name of the character set is written in.
UINT CodePageOf(DWORD charset) {
  switch (charset) {
    case HANGUL_CHARSET: return 949;
    case SHIFTJIS_CHARSET: return 932;
    case GB2312_CHARSET: return 936;
    case CHINESEBIG5_CHARSET: return 950;
    default: return CP_ACP;
  }
}

}  // namespace

HFONT PelluxCreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                        DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                        DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
  WCHAR face[LF_FACESIZE] = {};
  if (pszFaceName != nullptr && MultiByteToWideChar(CodePageOf(iCharSet), 0, pszFaceName, -1, face, LF_FACESIZE) == 0) {
    // Not a name of that code page, or too long: the system reads it as it would.
    return CreateFontA(cHeight, cWidth, cEscapement, cOrientation, cWeight, bItalic, bUnderline, bStrikeOut, iCharSet,
                       iOutPrecision, iClipPrecision, iQuality, iPitchAndFamily, pszFaceName);
  }
  return CreateFontW(cHeight, cWidth, cEscapement, cOrientation, cWeight, bItalic, bUnderline, bStrikeOut, iCharSet,
                     iOutPrecision, iClipPrecision, iQuality, iPitchAndFamily, pszFaceName == nullptr ? nullptr : face);
}
