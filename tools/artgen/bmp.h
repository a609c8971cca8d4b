// The two bitmap-based formats the game's resources use: 24-bit .bmp files and
// 16-colour .ico files.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"

// A .bmp file: file header, 40-byte info header (no compression, 2834 pixels per metre,
// no colour table), rows bottom-up, each padded to 4 bytes, pixels as blue, green, red.
std::vector<uint8_t> EncodeBmp24(const Image& image);

// One square image of an icon in the standard 16-colour palette.
struct IconImage {
  int size = 0;                      // width and height
  std::vector<uint8_t> index;        // palette index per pixel, top row first
  std::vector<uint8_t> transparent;  // 1 where the mask shows the background
};

// The standard 16 colours (black, the eight dark ones, light grey, dark grey, the bright ones).
extern const Rgb kIconPalette[16];

// The bytes one image takes in an .ico file: info header with doubled height,
// palette, 4-bit colour rows, 1-bit mask rows (rows bottom-up, padded to 4 bytes).
std::vector<uint8_t> EncodeIconImage(const IconImage& image);

// An .ico file holding the images in the order given.
std::vector<uint8_t> EncodeIco(const std::vector<IconImage>& images);
