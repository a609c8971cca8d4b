// The constants of crt_atan, crt_sin and crt_cos, generated with MPFR by tools/mathgen
// into math_tables.cpp.
#pragma once

#include <cstdint>

#include "crt/double_double.h"

namespace crt_math {

constexpr int kPiOver2Words = 5;     // 320 bits of pi / 2 after its binary point
constexpr int kTwoOverPiWords = 24;  // 1,536 bits of 2 / pi: the largest double needs 1,225
constexpr int kTrigTableSize = 52;   // j / 64 for j = 0 .. 51 covers 0 .. pi / 4 and a little more
constexpr int kAtanTableSize = 65;   // j / 64 for j = 0 .. 64 covers 0 .. 1
constexpr int kTaylorTerms = 16;

extern const Dd kPiOver2;
extern const uint64_t kPiOver2Bits[kPiOver2Words];
extern const double kPiOver2Pieces[4];
extern const uint64_t kTwoOverPiBits[kTwoOverPiWords];
extern const Dd kSin64ths[kTrigTableSize];
extern const Dd kCos64ths[kTrigTableSize];
extern const Dd kAtan64ths[kAtanTableSize];
extern const Dd kSinTaylor[kTaylorTerms];
extern const Dd kCosTaylor[kTaylorTerms];
extern const Dd kAtanTaylor[kTaylorTerms];

}  // namespace crt_math
