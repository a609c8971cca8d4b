// Compares a frame of the Windows pellux-sim with the same frame of the Linux one. The
// two systems draw the texts with different fonts, so the frames must be equal pixel for
// pixel outside the rectangles the texts are drawn in; inside them a pixel may differ
// only where text was drawn: the texts are white, so a text pixel is its background
// lightened toward white, and of two differing pixels one must be lighter than the other
// in all three channels (more of the glyph's white over the same background).
//
//   frame_compare LINUX.png WINDOWS.png
//       prints "same", or "text N" (N pixels differ inside the texts); exit status 1 and
//       the first offending pixel when the frames differ otherwise.
#include <png.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

struct Rect {
  int x0, y0, x1, y1;
};

// The top band (the time and the count, clipped to it) and the band across the middle
// that holds the large message.
constexpr Rect kTexts[] = {{5, 5, 395, 15}, {0, 120, 400, 180}};

bool InText(int x, int y) {
  for (const Rect& r : kTexts)
    if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
  return false;
}

bool Read(const char* path, std::vector<unsigned char>* rgb) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path)) {
    std::fprintf(stderr, "frame_compare: %s: %s\n", path, png.message);
    return false;
  }
  png.format = PNG_FORMAT_RGB;
  if (png.width != kWidth || png.height != kHeight) {
    std::fprintf(stderr, "frame_compare: %s: %ux%u, not %dx%d\n", path, png.width, png.height, kWidth, kHeight);
    png_image_free(&png);
    return false;
  }
  rgb->resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb->data(), 0, nullptr)) {
    std::fprintf(stderr, "frame_compare: %s: %s\n", path, png.message);
    return false;
  }
  return true;
}

bool Dominates(const unsigned char* a, const unsigned char* b) { return a[0] >= b[0] && a[1] >= b[1] && a[2] >= b[2]; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: frame_compare LINUX.png WINDOWS.png\n");
    return 2;
  }
  std::vector<unsigned char> linux_frame, windows_frame;
  if (!Read(argv[1], &linux_frame) || !Read(argv[2], &windows_frame)) return 2;
  int text = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const unsigned char* l = &linux_frame[(static_cast<size_t>(y) * kWidth + x) * 3];
      const unsigned char* w = &windows_frame[(static_cast<size_t>(y) * kWidth + x) * 3];
      if (l[0] == w[0] && l[1] == w[1] && l[2] == w[2]) continue;
      if (!InText(x, y) || !(Dominates(l, w) || Dominates(w, l))) {
        std::printf("pixel %d,%d: Linux %d,%d,%d, Windows %d,%d,%d%s\n", x, y, l[0], l[1], l[2], w[0], w[1], w[2],
                    InText(x, y) ? " (inside a text, not text)" : " (outside the texts)");
        return 1;
      }
      ++text;
    }
  }
  if (text == 0) {
    std::printf("same\n");
  } else {
    std::printf("text %d\n", text);
  }
  return 0;
}
