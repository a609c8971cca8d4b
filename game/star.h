// A background star: one coloured pixel falling at its own speed, wrapping back to the
// top after it passes the bottom edge.
#pragma once

#include "win32api.h"

struct Star {
  double x = 0.0;
  double y = 0.0;
  double vx = 0.0;
  double vy = 0.0;
  COLORREF crColor = 0xFFFFFF;

  // One tick: moves the star and wraps it to 0 once it is past a bound.
  void Move();

  // The wrap bounds, shared by every star; CGame::SpawnStars sets them to the field size.
  static int s_nWrapWidth;
  static int s_nWrapHeight;
};
