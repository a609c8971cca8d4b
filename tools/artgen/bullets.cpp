/*
 * Holds two small pictures as literal colour tables and copies them into images, so each call
 * returns a fresh picture of its own.
 */
#include "bullets.h"

namespace {

Image FromRows(const Rgb (&rows)[4][4]) {
  Image image(4, 4);
  // Tables are indexed row first, the image column first, so the picture reads in the source as it
  // appears on screen.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) image.at(x, y) = rows[y][x];
  return image;
}

}  // namespace

Image BulletImage() {
  // The black corners belong to the picture: bullets are copied opaque.
  static const Rgb rows[4][4] = {
      {{0, 0, 0}, {255, 0, 0}, {255, 0, 0}, {0, 0, 0}},
      {{255, 0, 0}, {255, 254, 252}, {255, 254, 0}, {255, 0, 0}},
      {{255, 0, 0}, {255, 254, 0}, {255, 254, 0}, {128, 0, 0}},
      {{0, 0, 0}, {255, 0, 0}, {128, 0, 0}, {0, 0, 0}},
  };
  return FromRows(rows);
}

Image HomingImage() {
  static const Rgb rows[4][4] = {
      {{0, 0, 0}, {0, 0, 255}, {0, 0, 255}, {0, 0, 0}},
      {{0, 0, 255}, {255, 255, 255}, {0, 128, 255}, {0, 0, 255}},
      {{0, 0, 255}, {0, 128, 255}, {0, 128, 255}, {0, 0, 128}},
      {{0, 0, 0}, {0, 0, 255}, {0, 0, 128}, {0, 0, 0}},
  };
  return FromRows(rows);
}
