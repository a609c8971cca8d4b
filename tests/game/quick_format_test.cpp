#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "afx/quick_format.h"

namespace {

// What QuickFormat gives, "(refused)" when it leaves the text to printf.
std::string Quick(size_t size, const char* fmt, ...) {
  char out[512];
  va_list args;
  va_start(args, fmt);
  const int n = QuickFormat(out, size, fmt, args);
  va_end(args);
  if (n < 0) return "(refused)";
  EXPECT_EQ(static_cast<size_t>(n), std::strlen(out)) << fmt;
  return std::string(out, static_cast<size_t>(n));
}

std::string Printf(const char* fmt, ...) {
  char out[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(out, sizeof out, fmt, args);
  va_end(args);
  return out;
}

const char* const kFixedFormats[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.5f", "%.6f", "%.7f", "%.8f", "%.9f"};

// Without 128-bit integers the doubles are left to printf.
#ifdef __SIZEOF_INT128__
#define SKIP_WITHOUT_INT128()
#else
#define SKIP_WITHOUT_INT128() GTEST_SKIP() << "doubles are left to printf on this target"
#endif

double FromBits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

}  // namespace

// Doubles where rounding to a few decimals is easy to get wrong: exact ties (to even),
// decimals whose binary value lies just above or below the tie, the sign of what rounds
// to zero, subnormals, and the largest magnitudes handled.
TEST(QuickFormat, FixedGivesWhatPrintfGivesAtTheHardValues) {
  SKIP_WITHOUT_INT128();
  const double values[] = {0.0,
                           -0.0,
                           0.005,
                           0.015,
                           0.025,
                           0.125,
                           0.375,
                           2.5,
                           3.5,
                           -2.5,
                           -0.001,
                           1e-5,
                           0.9999,
                           9.995,
                           99.995,
                           1e-300,
                           4.9e-324,
                           1.0 / 3,
                           2.0 / 3,
                           1e17,
                           9.2e18,
                           4294967.295,
                           123456789.987654321};
  for (double v : values) {
    for (const char* fmt : kFixedFormats) EXPECT_EQ(Quick(512, fmt, v), Printf(fmt, v)) << fmt << " of " << v;
  }
}

// The time text's own values, every tick of the first hour and a half, then random bit
// patterns of every magnitude handled, at each precision.
TEST(QuickFormat, FixedGivesWhatPrintfGivesOverManyValues) {
  SKIP_WITHOUT_INT128();
  for (uint32_t tick = 0; tick < 5'400'000; tick += 7) {
    const double seconds = static_cast<double>(tick) * 0.001;
    ASSERT_EQ(Quick(512, "%.2f", seconds), Printf("%.2f", seconds)) << tick;
  }
  std::mt19937_64 random(20261223);
  for (int i = 0; i < 200'000; ++i) {
    // Exponents from far below 2^-40 up to 2^62, either sign.
    const uint64_t exponent = 1023 - 60 + random() % 123;
    const uint64_t bits = (random() & 0x800fffffffffffffULL) | (exponent << 52);
    const double v = FromBits(bits);
    const char* fmt = kFixedFormats[i % 10];
    ASSERT_EQ(Quick(512, fmt, v), Printf(fmt, v)) << fmt << " of bits " << std::hex << bits;
  }
}

TEST(QuickFormat, IntegersAndPlainBytes) {
  SKIP_WITHOUT_INT128();
  const int values[] = {0, 7, -7, 1850, INT_MAX, INT_MIN};
  for (int v : values) EXPECT_EQ(Quick(512, "\xC3\xD1\xBE\xCB:%d", v), Printf("\xC3\xD1\xBE\xCB:%d", v));
  EXPECT_EQ(Quick(512, "%d%% of %.2f\xC3\xCA", 50, 12.345), "50% of 12.35\xC3\xCA");
  EXPECT_EQ(Quick(512, ""), "");
}

// Whatever else printf would do differently, or a text that does not fit, is refused
// before anything is written, so the caller's printf gives the result.
TEST(QuickFormat, RefusesWhatItDoesNotHandle) {
  SKIP_WITHOUT_INT128();
  const char* const refused[] = {"%s", "%5d", "%ld", "%.10f", "%.f", "%f", "%e", "ends with %", "%.2g"};
  for (const char* fmt : refused) EXPECT_EQ(Quick(512, fmt, 1.0), "(refused)") << fmt;
  const double beyond[] = {9223372036854775808.0, 1e300, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double v : beyond) EXPECT_EQ(Quick(512, "%.2f", v), "(refused)") << v;
  EXPECT_EQ(Quick(5, "%.2f", 12.34), "(refused)") << "12.34 and its zero need 6 bytes";
  EXPECT_EQ(Quick(6, "%.2f", 12.34), "12.34");
  EXPECT_EQ(Quick(0, "x"), "(refused)");
}
