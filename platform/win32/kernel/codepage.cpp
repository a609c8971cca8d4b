// MultiByteToWideChar over iconv: the converter is opened once a thread and kept, since
// pellux-sim converts the game's texts on every tick. WideCharToMultiByte to UTF-8
// through the subset's one UTF-8 encoder.
#include "win32/kernel.h"

#include <bit>
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

#include <iconv.h>

#include "win32/kernel/cp949.h"
#include "win32/kernel/utf8.h"

namespace {

constexpr UINT kKorean = 949;

class Converter {
 public:
  Converter() : cd_(iconv_open(std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE", "CP949")) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The bytes as UTF-16 units; a byte that starts no character, or a pair the code page
  // leaves unassigned, becomes one U+FFFD. Each character goes to iconv alone, and after
  // an error the bytes passed over are those of the character's shape (cp949.h), not as
  // many as iconv took.
  void Convert(const char* bytes, size_t length, std::vector<WCHAR>* out) {
    size_t i = 0;
    while (i < length) {
      const auto lead = static_cast<unsigned char>(bytes[i]);
      if (lead < 0x80) {
        out->push_back(lead);
        ++i;
        continue;
      }
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      char* in = const_cast<char*>(bytes + i);  // iconv's signature; it never writes there
      size_t inLeft = std::min<size_t>(2, length - i);
      WCHAR units[2];
      char* dst = reinterpret_cast<char*>(units);
      size_t dstLeft = sizeof units;
      const bool ok = iconv(cd_, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
      if (ok) {
        out->insert(out->end(), units, reinterpret_cast<WCHAR*>(dst));
        i += static_cast<size_t>(in - (bytes + i));
      } else {
        out->push_back(0xFFFD);
        i += w32::Cp949RefusedLength(bytes + i, length - i);
      }
    }
  }

 private:
  iconv_t cd_;
};

}  // namespace

int MultiByteToWideChar(UINT CodePage, DWORD, LPCSTR lpMultiByteStr, int cbMultiByte, WCHAR* lpWideCharStr,
                        int cchWideChar) {
  if (CodePage != kKorean || lpMultiByteStr == nullptr || cchWideChar < 0) return 0;
  thread_local Converter converter;
  if (!converter.ok()) return 0;
  // -1: up to and with the terminating NUL, as on Windows.
  size_t length = cbMultiByte < 0 ? strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
  std::vector<WCHAR> units;
  converter.Convert(lpMultiByteStr, length, &units);
  if (cchWideChar == 0) return static_cast<int>(units.size());
  if (lpWideCharStr == nullptr || units.size() > static_cast<size_t>(cchWideChar)) return 0;
  std::copy(units.begin(), units.end(), lpWideCharStr);
  return static_cast<int>(units.size());
}

int WideCharToMultiByte(UINT CodePage, DWORD, const WCHAR* lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar) {
  if (CodePage != CP_UTF8 || lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr) {
    return 0;
  }
  size_t length = 0;
  if (cchWideChar == -1) {
    while (lpWideCharStr[length] != 0) ++length;
    ++length;  // the NUL too, as on Windows
  } else {
    length = static_cast<size_t>(cchWideChar);
  }
  const std::string bytes = w32::Utf16ToUtf8(std::u16string(lpWideCharStr, lpWideCharStr + length));
  if (cbMultiByte == 0) return static_cast<int>(bytes.size());
  if (lpMultiByteStr == nullptr || bytes.size() > static_cast<size_t>(cbMultiByte)) return 0;
  std::memcpy(lpMultiByteStr, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}
