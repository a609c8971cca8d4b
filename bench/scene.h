// One frame's worth of what the game draws, taken out of the game so that the SDL2
// composition can draw exactly the same picture: the same stars, ship, bullets and texts
// at the same positions, from the same bitmap pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SceneArt {
  // Pixels as rows from top to bottom, three bytes a pixel in the order blue, green, red.
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgr;
  };
  Image ship;    // the 400 x 16 strip of 25 frames
  Image bullet;  // 4 x 4
  Image homing;  // 4 x 4
};

struct Scene {
  struct Star {
    double x, y;
    uint32_t color;  // COLORREF, 0x00BBGGRR
  };
  struct Bullet {
    double x, y;
    bool homing;
  };
  std::vector<Star> stars;
  std::vector<Bullet> bullets;
  double shipX = 0, shipY = 0;
  int shipFrame = 0;
  // UTF-8; an empty text draws nothing.
  std::string time, count, message;
};

// The scene of the game in play with n bullets and the game's own art: the same frame
// that BM_Render/n draws. False with a reason when the game could not be set up.
bool BenchScene(int n, Scene* scene, SceneArt* art, std::string* error);

// The ship strip and the two bullet images from the program's resources.
bool LoadSceneArt(SceneArt* art, std::string* error);
