/*
 * Writes a file under a temporary name beside its target and renames it only once writing and
 * closing have succeeded.
 */
#include "file_out.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) {
    *error = std::string("cannot create: ") + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Keeps the first failure's errno, since fclose and remove may overwrite it before the message
  // is built.
  int saved = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    std::remove(temp.c_str());
    *error = std::string("cannot write: ") + std::strerror(saved);
  }
  return ok;
}
