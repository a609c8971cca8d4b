#include "frame_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "png_encode.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

bool WritePng(const std::string& path, CDibSurface& surface, std::string* error) {
  // The surface's rows are bottom-up; the encoder takes them top-down.
  std::vector<unsigned char> bgr(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(&bgr[static_cast<size_t>(y) * kWidth * 3], surface.GetScanLine(y), static_cast<size_t>(kWidth) * 3);
  }
  std::vector<unsigned char> png;
  std::string why;
  if (!EncodePng(bgr.data(), kWidth, kHeight, &png, &why)) {
    *error = path + ": cannot write: " + why;
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *error = path + ": cannot write: " + strerror(errno);
    return false;
  }
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  const int saved = errno;
  if (std::fclose(file) != 0 || !written) {
    *error = path + ": cannot write: " + strerror(written ? errno : saved);
    return false;
  }
  return true;
}

}  // namespace

bool FrameWriter::Open(const std::string& dir, std::string* error) {
  // std::filesystem, so that the folder may be given with either slash on Windows.
  std::error_code ec;
  if (!std::filesystem::create_directory(dir, ec) && ec && ec != std::errc::file_exists) {
    *error = dir + ": cannot create: " + ec.message();
    return false;
  }
  if (!std::filesystem::is_directory(dir, ec)) {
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
  std::string path = (std::filesystem::path(m_dir) / name).string();
  std::string partial = path + ".partial";
  if (!WritePng(partial, m_target, error)) {
    std::remove(partial.c_str());
    return false;
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    *error = path + ": cannot write: " + strerror(errno);
    std::remove(partial.c_str());
    return false;
  }
  return true;
}
