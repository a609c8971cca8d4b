// A measurement's result file, opened for writing and closed with the check that all of it
// reached the disk. Both name the file on stderr when they fail.
#pragma once

#include <cstdio>
#include <string>

inline std::FILE* OpenResults(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) std::perror(path.c_str());
  return f;
}

// False when a write failed. A full disk shows only here, as the buffer is flushed, and a
// cut file must not pass for the results.
inline bool CloseResults(std::FILE* f, const std::string& path) {
  const bool written = std::ferror(f) == 0;
  if (std::fclose(f) == 0 && written) return true;
  std::perror(path.c_str());
  return false;
}
