#include "file_path.h"

#ifdef _WIN32
#include <windows.h>
#endif

#ifdef _WIN32

std::filesystem::path FilePath(const std::string& name) {
  if (name.empty()) return {};
  const int size = static_cast<int>(name.size());
  const int wide = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
  if (wide <= 0) return {};
  std::wstring text(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), size, text.data(), wide);
  return std::filesystem::path(text);
}

std::string FileName(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int narrow = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (narrow <= 0) return {};
  std::string text(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), size, text.data(), narrow, nullptr, nullptr);
  return text;
}

#else

std::filesystem::path FilePath(const std::string& name) { return std::filesystem::path(name); }

std::string FileName(const std::filesystem::path& path) { return path.string(); }

#endif
