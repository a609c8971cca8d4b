// An RGB picture in memory, top row first: what every art generator step produces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // width * height, row by row from the top

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
  Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;  // a: 0 transparent, 255 opaque; colours not premultiplied
  bool operator==(const Rgba&) const = default;
};

// A picture with transparency, top row first: the desktop icons.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;  // width * height, transparent to begin with

  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
  Rgba& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};
