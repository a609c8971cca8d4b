// A bullet on the field: where it is, where it is going, and whether it homes in on the
// ship. Positions in field pixels, velocities in pixels per tick.
#pragma once

#include "win32api.h"

struct Bullet {
  double x = 0.0;
  double y = 0.0;
  double vx = 0.0;
  double vy = 0.0;
  BOOL bHoming = FALSE;
};
