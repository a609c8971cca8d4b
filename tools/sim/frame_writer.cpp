#include "frame_writer.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "file_path.h"
#include "png_encode.h"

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
  // The surface's rows are bottom-up; the encoder takes them top-down.
  std::vector<unsigned char> bgr(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(&bgr[static_cast<size_t>(y) * kWidth * 3], surface.GetScanLine(y), static_cast<size_t>(kWidth) * 3);
  }
  FILE* file = CreateNewFile(path);
  if (file == nullptr) {
    *error = path + ": cannot create: " + strerror(errno);
    return false;
  }
  *created = true;
  std::vector<unsigned char> png;
  std::string why;
  const bool encoded = EncodePng(bgr.data(), kWidth, kHeight, &png, &why);
  bool written = encoded && std::fwrite(png.data(), 1, png.size(), file) == png.size() && std::fflush(file) == 0;
  int saved = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    saved = errno;
  }
  if (written) return true;
  *error = path + ": cannot write: " + (encoded ? strerror(saved) : why);
  return false;
}

}  // namespace

bool FrameWriter::Open(const std::string& dir, std::string* error) {
  // std::filesystem, so that the folder may be given with either slash on Windows.
  std::error_code ec;
  if (!std::filesystem::create_directory(FilePath(dir), ec) && ec && ec != std::errc::file_exists) {
    *error = dir + ": cannot create: " + ec.message();
    return false;
  }
  if (!std::filesystem::is_directory(FilePath(dir), ec)) {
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
  std::snprintf(name, sizeof name, "frame-%06lld.png", tick);
  std::string path = FileName(FilePath(m_dir) / name);
  std::string partial = path + ".partial";
  bool created = false;
  if (!WritePng(partial, m_target, &created, error)) {
    if (created) std::remove(partial.c_str());  // only the file this run made
    return false;
  }
  // std::filesystem's rename replaces a frame of an earlier run on Windows too, as
  // rename() does on Linux.
  std::error_code ec;
  std::filesystem::rename(FilePath(partial), FilePath(path), ec);
  if (ec) {
    *error = path + ": cannot write: " + ec.message();
    std::remove(partial.c_str());
    return false;
  }
  return true;
}
