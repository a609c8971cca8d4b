// pellux-artgen: draws the game's pictures and writes them where the resource script
// finds them. The outputs are committed; run it again after changing the art:
//
//   pellux-artgen SOURCE_DIR     writes SOURCE_DIR/res/{ship,bullet,homing}.bmp,
//                                SOURCE_DIR/res/pellux.ico, the desktop icons in
//                                SOURCE_DIR/dist/icons/ and enlarged previews in
//                                SOURCE_DIR/docs/
#include <cstdio>
#include <set>
#include <string>
#include <sys/stat.h>

#include "bmp.h"
#include "bullets.h"
#include "file_out.h"
#include "icon_art.h"
#include "png_out.h"
#include "ship.h"

namespace {

bool Write(const std::string& root, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (WriteFileAtomic(root + "/" + name, bytes, &error)) return true;
  std::fprintf(stderr, "pellux-artgen: %s/%s: %s\n", root.c_str(), name.c_str(), error.c_str());
  return false;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

size_t DistinctColours(const Image& image) {
  std::set<uint32_t> colours;
  for (const Rgb& p : image.pixels) colours.insert(p.r << 16 | p.g << 8 | p.b);
  return colours.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: pellux-artgen SOURCE_DIR\n");
    return 2;
  }
  const std::string root = argv[1];
  for (const char* sub : {"res", "docs", "dist/icons"}) {
    if (!IsDirectory(root + "/" + sub)) {
      std::fprintf(stderr, "pellux-artgen: %s/%s: not a directory (give the source tree's root)\n", root.c_str(), sub);
      return 1;
    }
  }
  try {
    const Image ship = RenderShipStrip();
    const IconArt icon = DrawIcon();
    bool ok = Write(root, "res/ship.bmp", EncodeBmp24(ship));
    ok = ok && Write(root, "res/bullet.bmp", EncodeBmp24(BulletImage()));
    ok = ok && Write(root, "res/homing.bmp", EncodeBmp24(HomingImage()));
    ok = ok && Write(root, "res/pellux.ico", EncodeIco({icon.large, icon.small}));
    ok = ok && Write(root, "docs/ship-strip.png", EncodePngScaled(ship, 8));
    ok = ok && Write(root, "docs/icon.png", EncodePngScaled(IconPreview(icon.large), 8));
    // The hicolor sizes: the pixel art by whole factors up to 128, the rendered ship at 256.
    for (int scale : {1, 2, 3, 4, 8}) {
      ok = ok &&
           Write(root, "dist/icons/pellux-" + std::to_string(16 * scale) + ".png", EncodePngRgba(DesktopIcon(scale)));
    }
    ok = ok && Write(root, "dist/icons/pellux-256.png", EncodePngRgba(RenderShipIcon(256)));
    if (!ok) return 1;
    std::printf("pellux-artgen: ship strip with %zu colours, icons, bullets written under %s\n", DistinctColours(ship),
                root.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pellux-artgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
