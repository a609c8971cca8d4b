// Reads a PNG screenshot and describes the bright pixels inside a rectangle, so that
// the end-to-end test can judge what the player sees by its pixels.
//
//   png_probe FILE            prints "size=W H"
//   png_probe FILE X0 Y0 X1 Y1 MIN [COLUMN]
//       prints "lit=N box=MINX MINY MAXX MAXY" for the pixels of [X0,X1) x [Y0,Y1)
//       whose red, green and blue are all at least MIN (box is -1s when none is lit).
//       With COLUMN, only columns holding at least COLUMN such pixels count: the
//       strokes of a text, not the single bright pixel at the heart of a bullet.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // 3 bytes a pixel, top row first
};

bool ReadPng(const char* path, Image* image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path)) {
    std::fprintf(stderr, "png_probe: %s: %s\n", path, png.message);
    return false;
  }
  png.format = PNG_FORMAT_RGB;
  image->width = static_cast<int>(png.width);
  image->height = static_cast<int>(png.height);
  image->rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image->rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "png_probe: %s: %s\n", path, png.message);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 7 && argc != 8) {
    std::fprintf(stderr, "usage: png_probe FILE [X0 Y0 X1 Y1 MIN [COLUMN]]\n");
    return 2;
  }
  Image image;
  if (!ReadPng(argv[1], &image)) return 1;
  if (argc == 2) {
    std::printf("size=%d %d\n", image.width, image.height);
    return 0;
  }
  int x0 = std::atoi(argv[2]), y0 = std::atoi(argv[3]);
  int x1 = std::atoi(argv[4]), y1 = std::atoi(argv[5]);
  int min = std::atoi(argv[6]);
  int column = argc == 8 ? std::atoi(argv[7]) : 1;
  auto bright = [&](int x, int y) {
    const unsigned char* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
    return p[0] >= min && p[1] >= min && p[2] >= min;
  };
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, image.width), y1 = std::min(y1, image.height);
  int lit = 0, minx = -1, miny = -1, maxx = -1, maxy = -1;
  for (int x = x0; x < x1; ++x) {
    int inColumn = 0;
    for (int y = y0; y < y1; ++y) inColumn += bright(x, y);
    if (inColumn == 0 || inColumn < column) continue;
    for (int y = y0; y < y1; ++y) {
      if (!bright(x, y)) continue;
      if (lit++ == 0) {
        minx = maxx = x;
        miny = maxy = y;
      }
      minx = std::min(minx, x), maxx = std::max(maxx, x);
      miny = std::min(miny, y), maxy = std::max(maxy, y);
    }
  }
  std::printf("lit=%d box=%d %d %d %d\n", lit, minx, miny, maxx, maxy);
  return 0;
}
