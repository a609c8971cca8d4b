// UTF-8 for the subset's own use: the font engine hands face names to fontconfig and the
// window layer hands dialog titles to SDL, both as UTF-8 (on Windows, kernel32's
// WideCharToMultiByte does this job). Not a Win32 call: plain C++ inside the subset.
#pragma once

#include <string>
#include <string_view>

namespace w32 {

// Appends one code point; a surrogate or a value past U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

// UTF-16 (a dialog template's strings) as UTF-8: a surrogate pair is one code point, a
// lone surrogate is U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace w32
