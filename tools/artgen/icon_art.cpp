/*
 * Turns one 16 x 16 character drawing into every form of the icon. The drawing is first scaled
 * into palette indexes plus a transparency mask; the preview and the desktop icon then look those
 * indexes up in the shared 16-colour palette.
 */
#include "icon_art.h"

#include <stdexcept>
#include <string>

namespace {

// One character a pixel; '.' is transparent.
// W white, L light grey, D dark grey, B blue, b dark blue, C cyan, R red, r dark red, M magenta.
const char* const kIcon16[16] = {
    "................", ".......WL.......", ".......WL.......", "......WWLD......",
    "..M...WCBD...M..", "..R..WWBBLD..R..", "..R..WWbBLD..R..", "..R.WWWWLLLD.R..",
    "..RWWWWMRLLLDR..", "..RWWWWWLLLLDR..", "..RWWWWWLLLLDR..", "..R..WWWLLD..R..",
    "..R..WWWLLD..R..", "....RRRRRRRr....", ".....WWWLLD.....", "................",
};

// Results are positions in kIconPalette, so the two must change together: 'R' gives 9, pure red
// there. An unknown letter throws instead of drawing a wrong colour.
uint8_t PaletteIndex(char c) {
  switch (c) {
    case 'W': return 15;
    case 'L': return 7;
    case 'D': return 8;
    case 'B': return 12;
    case 'b': return 4;
    case 'C': return 14;
    case 'R': return 9;
    case 'r': return 1;
    case 'M': return 13;
    case 'K': return 0;
    default: throw std::logic_error(std::string("icon: unknown colour '") + c + "'");
  }
}

IconImage Scaled(const char* const rows[16], int scale) {
  IconImage image;
  image.size = 16 * scale;
  const size_t n = static_cast<size_t>(image.size) * image.size;
  image.index.assign(n, 0);
  image.transparent.assign(n, 1);
  for (int y = 0; y < image.size; ++y) {
    for (int x = 0; x < image.size; ++x) {
      // Integer division repeats each character scale times both ways: at scale 2, columns 4 and 5
      // both read character 2.
      const char c = rows[y / scale][x / scale];
      if (c == '.') continue;
      image.index[static_cast<size_t>(y) * image.size + x] = PaletteIndex(c);
      image.transparent[static_cast<size_t>(y) * image.size + x] = 0;
    }
  }
  return image;
}

}  // namespace

// Follows the field order of IconArt, large before small.
IconArt DrawIcon() { return {Scaled(kIcon16, 2), Scaled(kIcon16, 1)}; }

Image IconPreview(const IconImage& icon) {
  Image out(icon.size, icon.size);
  for (int y = 0; y < icon.size; ++y) {
    for (int x = 0; x < icon.size; ++x) {
      const size_t i = static_cast<size_t>(y) * icon.size + x;
      // Squares of 4 pixels alternate: at (5, 0) the sum is 1, odd, so the darker 70.
      const uint8_t checker = ((x / 4 + y / 4) % 2) ? 70 : 100;
      out.at(x, y) = icon.transparent[i] ? Rgb{checker, checker, checker} : kIconPalette[icon.index[i]];
    }
  }
  return out;
}

RgbaImage DesktopIcon(int scale) {
  const IconImage icon = Scaled(kIcon16, scale);
  RgbaImage out(icon.size, icon.size);
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    // Skipped pixels keep the zero alpha the image was created with.
    if (icon.transparent[i]) continue;
    const Rgb c = kIconPalette[icon.index[i]];
    out.pixels[i] = {c.r, c.g, c.b, 255};
  }
  return out;
}
