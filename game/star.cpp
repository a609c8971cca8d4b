#include "game/star.h"

int Star::s_nWrapWidth = 0;
int Star::s_nWrapHeight = 0;

void Star::Move() {
  x = x + vx;
  y = y + vy;
  // The wrap lands exactly on 0: what the star had moved past the bound is dropped.
  if (x > s_nWrapWidth) x = 0;
  if (y > s_nWrapHeight) y = 0;
}
