// The game's three bitmaps, loaded from the program's resources the way the game loads
// them, as rows for the SDL2 composition: the same pixels on both sides.
#include <string>

#include "gfx/dib_surface.h"
#include "resource.h"
#include "scene.h"

namespace {

bool Load(UINT id, SceneArt::Image* image, std::string* error) {
  CDibSurface surface;
  if (!surface.LoadBitmap(id) || surface.m_nFormat != FORMAT_24BPP) {
    *error = "bitmap resource " + std::to_string(id) + " does not load as 24 bits";
    return false;
  }
  image->width = surface.m_cx;
  image->height = surface.m_cy;
  image->bgr.clear();
  for (int y = 0; y < surface.m_cy; ++y) {
    const BYTE* row = surface.GetScanLine(y);
    image->bgr.insert(image->bgr.end(), row, row + surface.m_cx * 3);
  }
  return true;
}

}  // namespace

bool LoadSceneArt(SceneArt* art, std::string* error) {
  return Load(IDB_SHIP, &art->ship, error) && Load(IDB_BULLET, &art->bullet, error) &&
         Load(IDB_HOMING, &art->homing, error);
}
