#include "frame_writer.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

#ifndef O_BINARY
#define O_BINARY 0  // POSIX files have no text mode
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

// A new file, created here or not at all: O_EXCL refuses a name that exists already, be it
// a file, a folder or a link (which it does not follow). fopen's "x" would say the same
// where the C library knows it, but Windows' msvcrt ignores it; open() has O_EXCL on both.
FILE* CreateNewFile(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    int saved = errno;
    close(fd);
    std::remove(path.c_str());  // made just now, by this call
    errno = saved;
  }
  return file;
}

// Writes the frame to a file it creates itself, so that nothing already there is
// overwritten or followed. *created says whether there is such a file to remove when
// the write fails.
bool WritePng(const std::string& path, CDibSurface& surface, bool* created, std::string* error) {
  *created = false;
  // The surface's rows are bottom-up BGR; a PNG wants top-down RGB.
  std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    const BYTE* row = surface.GetScanLine(y);
    unsigned char* out = &rgb[static_cast<size_t>(y) * kWidth * 3];
    for (int x = 0; x < kWidth; ++x) {
      out[3 * x] = row[3 * x + 2];
      out[3 * x + 1] = row[3 * x + 1];
      out[3 * x + 2] = row[3 * x];
    }
  }
  FILE* file = CreateNewFile(path);
  if (file == nullptr) {
    *error = path + ": cannot create: " + strerror(errno);
    return false;
  }
  *created = true;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = kWidth;
  png.height = kHeight;
  png.format = PNG_FORMAT_RGB;
  bool encoded = png_image_write_to_stdio(&png, file, 0, rgb.data(), 0, nullptr) != 0;
  bool written = encoded && std::fflush(file) == 0;
  int saved = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    saved = errno;
  }
  if (written) return true;
  *error = path + ": cannot write: " + (encoded ? strerror(saved) : png.message);
  return false;
}

}  // namespace

bool FrameWriter::Open(const std::string& dir, std::string* error) {
  if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    *error = dir + ": cannot create: " + strerror(errno);
    return false;
  }
  struct stat info;
  if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    *error = dir + ": not a folder";
    return false;
  }
  if (!m_target.Create(kWidth, kHeight, FORMAT_24BPP, RGB(0, 0, 0))) {
    *error = "cannot make the off-screen frame";
    return false;
  }
  m_dir = dir;
  return true;
}

bool FrameWriter::Write(long long tick, CGame& game, std::string* error) {
  game.Render(&m_target.m_dc);
  char name[64];
  std::snprintf(name, sizeof name, "/frame-%06lld.png", tick);
  std::string path = m_dir + name;
  std::string partial = path + ".partial";
  bool created = false;
  if (!WritePng(partial, m_target, &created, error)) {
    if (created) std::remove(partial.c_str());  // only the file this run made
    return false;
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    *error = path + ": cannot write: " + strerror(errno);
    std::remove(partial.c_str());
    return false;
  }
  return true;
}
