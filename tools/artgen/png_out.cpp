/*
 * Encodes pictures as PNG bytes in memory. Both public functions pass a size, a channel count and
 * a row-filling callback to one encoder, which drives libpng row by row and collects its output in
 * a vector. A libpng failure comes back to the caller as std::runtime_error.
 */
#include "png_out.h"

#include <png.h>

#include <functional>
#include <stdexcept>

namespace {

// The io pointer is the vector registered with png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Memory needs no flushing, but a null callback would make libpng use its default, which treats
// the io pointer as a FILE.
void Flush(png_structp) {}

// A PNG of w x h pixels of `channels` bytes each (3: RGB, 4: RGBA); fill_row(y, row)
// writes row y.
std::vector<uint8_t> EncodePng(int w, int h, int channels,
                               const std::function<void(int, std::vector<uint8_t>&)>& fill_row) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("out of memory");
  }
  std::vector<uint8_t> row(static_cast<size_t>(w) * channels);
  // libpng reports errors by jumping back here, so out and row are built beforehand and the throw
  // can release them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("cannot encode PNG");
  }
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, w, h, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    fill_row(y, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::vector<uint8_t> EncodePngScaled(const Image& image, int scale) {
  return EncodePng(image.width * scale, image.height * scale, 3, [&](int y, std::vector<uint8_t>& row) {
    for (int x = 0; x < image.width * scale; ++x) {
      // Integer division repeats source pixels: at scale 8, output columns 0 to 7 read source
      // column 0.
      const Rgb& p = image.at(x / scale, y / scale);
      row[3 * x] = p.r;
      row[3 * x + 1] = p.g;
      row[3 * x + 2] = p.b;
    }
  });
}

std::vector<uint8_t> EncodePngRgba(const RgbaImage& image) {
  return EncodePng(image.width, image.height, 4, [&](int y, std::vector<uint8_t>& row) {
    for (int x = 0; x < image.width; ++x) {
      const Rgba& p = image.pixels[static_cast<size_t>(y) * image.width + x];
      row[4 * x] = p.r;
      row[4 * x + 1] = p.g;
      row[4 * x + 2] = p.b;
      row[4 * x + 3] = p.a;
    }
  });
}
