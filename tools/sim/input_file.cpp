#include "input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "file_path.h"

namespace {

// How a read ended. Bytes past the limit are never kept.
enum class Read { kEnd, kTooLarge, kFailed };

Read ReadAll(FILE* f, size_t limit, std::string* text) {
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) {
    if (n > limit - text->size()) return Read::kTooLarge;
    text->append(buffer, n);
  }
  return ferror(f) != 0 ? Read::kFailed : Read::kEnd;
}

}  // namespace

bool ReadInputFile(const std::string& path, size_t limit, const std::string& limit_text, std::string* text,
                   std::string* error) {
  text->clear();
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) {
    const int saved = errno;
    // Windows refuses to open a folder at all ("Permission denied"); Linux opens it and
    // refuses the read. Both are told the same, and truly.
    std::error_code ec;
    if (std::filesystem::is_directory(FilePath(path), ec)) {
      *error = path + ": cannot read: " + strerror(EISDIR);
    } else {
      *error = path + ": cannot open: " + strerror(saved);
    }
    return false;
  }
  Read result;
  bool out_of_memory = false;
  try {
    result = ReadAll(f, limit, text);
  } catch (const std::bad_alloc&) {
    result = Read::kTooLarge;
    out_of_memory = true;
  }
  int saved = errno;
  fclose(f);
  if (result == Read::kEnd) return true;
  std::string().swap(*text);  // gives the memory back before the message is made
  if (result == Read::kFailed) {
    *error = path + ": cannot read: " + strerror(saved);
  } else {
    *error = path + ": too large (" + (out_of_memory ? "out of memory; " : "") + "limit " + limit_text + ")";
  }
  return false;
}
