#include "png_encode.h"

#include <png.h>

bool EncodePng(const unsigned char* bgr, int width, int height, std::vector<unsigned char>* png, std::string* error) {
  // libpng's simplified interface wants red first.
  const size_t row = static_cast<size_t>(width) * 3;
  std::vector<unsigned char> rgb(row * static_cast<size_t>(height));
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = bgr[i + 2];
    rgb[i + 1] = bgr[i + 1];
    rgb[i + 2] = bgr[i];
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr)) {
    png->resize(size);
    if (png_image_write_to_memory(&image, png->data(), &size, 0, rgb.data(), 0, nullptr)) {
      png->resize(size);
      return true;
    }
  }
  *error = image.message;
  return false;
}
