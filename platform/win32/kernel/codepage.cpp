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

#include "win32/kernel/utf8.h"

namespace {

constexpr UINT kKorean = 949;

class Converter {
 public:
  Converter() : m_cd(iconv_open(std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE", "CP949")) {}
  ~Converter() {
    if (ok()) iconv_close(m_cd);
  }
  bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

  // The bytes as UTF-16 units; bad bytes become U+FFFD one by one.
  void Convert(const char* bytes, size_t length, std::vector<WCHAR>* out) {
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);  // iconv's signature; it never writes there
    size_t inLeft = length;
    while (inLeft > 0) {
      WCHAR chunk[128];
      char* dst = reinterpret_cast<char*>(chunk);
      size_t dstLeft = sizeof chunk;
      size_t done = iconv(m_cd, &in, &inLeft, &dst, &dstLeft);
      out->insert(out->end(), chunk, reinterpret_cast<WCHAR*>(dst));
      if (done == static_cast<size_t>(-1) && errno != E2BIG) {
        out->push_back(0xFFFD);
        ++in;
        --inLeft;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
      }
    }
  }

 private:
  iconv_t m_cd;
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
