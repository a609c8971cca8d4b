// The game names its fonts' face in code page 949 (Korean), but CreateFontA reads a face
// name in the system's ANSI code page: on a Windows that is not Korean, "굴림" would be
// misread and the system would fall back to some face of the character set. The calls
// of CreateFontA above the seam therefore come here, which reads the name in the code
// page of the font's character set and creates the font with CreateFontW.
#pragma once

HFONT PelluxCreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                        DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                        DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName);

#define CreateFontA PelluxCreateFontA
