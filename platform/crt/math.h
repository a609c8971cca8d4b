// The game's own atan, sin and cos: correctly rounded (the double nearest the exact
// value), computed in plain double arithmetic so that every compiler and C library gives
// the same bits. The C library's functions differ in the last bit between platforms,
// and one last bit is enough for a replay to deal a different field. NaN, infinities,
// signed zeros and subnormals come out as the C library's functions give them.
#pragma once

double crt_atan(double x);
double crt_sin(double x);
double crt_cos(double x);
