#include "ship.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "ship_model.h"

namespace {

constexpr double kCentreX = 8.0;  // where the hull's centre sits in a frame
constexpr double kCentreY = 7.4;

struct Vec3 {
  double x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Normalize(Vec3 a) { return a * (1 / std::sqrt(Dot(a, a))); }

// How the ship sits in one frame: its roll (positive lowers the left wing), its pitch
// (positive lowers the nose) and how hard the engines burn.
struct Attitude {
  double roll, pitch, burn;
};

Attitude FrameAttitude(int frame) {
  static const double roll[5] = {0.68, 0.34, 0.0, -0.34, -0.68};
  static const double pitch[5] = {0.34, 0.17, 0.0, -0.15, -0.30};
  static const double burn[5] = {1.0, 0.7, 0.42, 0.22, 0.1};
  const int column = frame % 5, row = frame / 5;
  return {roll[column], pitch[row], burn[row]};
}

Vec3 Turn(Vec3 p, const Attitude& a) {
  const double cr = std::cos(a.roll), sr = std::sin(a.roll);
  const double cp = std::cos(a.pitch), sp = std::sin(a.pitch);
  const Vec3 rolled{p.x * cr - p.z * sr, p.y, p.x * sr + p.z * cr};
  return {rolled.x, rolled.y * cp - rolled.z * sp, rolled.z * cp + rolled.y * sp};
}

// Light from the upper left, above the screen; the viewer straight above.
const Vec3 kLight = Normalize({-0.5, -0.6, 1.0});
const Vec3 kHalf = Normalize(kLight + Vec3{0, 0, 1});

struct Finish {
  Vec3 albedo;
  double gloss;  // strength of the highlight
  double shine;  // its tightness
  Vec3 highlight;
};

Finish FinishOf(Material m) {
  switch (m) {
    case Material::kRed: return {{0.86, 0.09, 0.07}, 0.30, 14, {1.0, 0.75, 0.7}};
    case Material::kGlass: return {{0.09, 0.2, 0.86}, 0.95, 26, {0.55, 0.95, 1.0}};
    case Material::kMetal: return {{0.33, 0.33, 0.38}, 0.45, 8, {0.9, 0.9, 1.0}};
    default: return {{0.92, 0.93, 0.96}, 0.28, 12, {1.0, 1.0, 0.95}};
  }
}

// Darkening where the surface sits below its surroundings (the wing roots, the canopy's foot).
double Occlusion(double x, double y, double z) {
  double sum = 0;
  for (int k = 0; k < 8; ++k) {
    const double a = k * 0.7853981633974483;
    for (double r : {0.5, 1.1}) sum += std::max(0.0, ShipAt(x + r * std::cos(a), y + r * std::sin(a)).z - z) / r;
  }
  return 1 - std::min(0.3, sum * 0.05);
}

// A soft shoulder under 1 instead of a hard clip, so bright parts keep their shading.
double Tone(double v) {
  if (v <= 0.8) return std::max(v, 0.0);
  return 0.8 + 0.18 * (1 - std::exp(-(v - 0.8) / 0.18));
}

Vec3 ShadeAt(double x, double y, const Attitude& a) {
  const ShipPoint p = ShipAt(x, y);
  const double h = 0.03;
  const double gx = (ShipAt(x + h, y).z - ShipAt(x - h, y).z) / (2 * h);
  const double gy = (ShipAt(x, y + h).z - ShipAt(x, y - h).z) / (2 * h);
  const Vec3 n = Turn(Normalize({-gx, -gy, 1}), a);
  const Finish f = FinishOf(p.material);
  const double diffuse = std::max(0.0, Dot(n, kLight));
  const double specular = std::pow(std::max(0.0, Dot(n, kHalf)), f.shine) * f.gloss;
  const double ao = Occlusion(x, y, p.z);
  // Ambient from a cool sky above, diffuse from the key light, a highlight on top.
  const Vec3 sky = Vec3{0.3, 0.32, 0.37} * (0.6 + 0.4 * n.z);
  Vec3 c = f.albedo * (sky + Vec3{0.86, 0.84, 0.8} * diffuse) * ao + f.highlight * specular;
  return {Tone(c.x), Tone(c.y), Tone(c.z)};
}

// The engines' exhaust: a warm glow behind each nozzle, longer with a harder burn.
Vec3 Exhaust(double sx, double sy, const Attitude& a) {
  Vec3 sum{0, 0, 0};
  for (double side : {-1.0, 1.0}) {
    const Vec3 exit = Turn({side * kNozzleX, kNozzleY, kNozzleZ}, a);
    const double dx = sx - (kCentreX + exit.x), dy = sy - (kCentreY + exit.y);
    if (dy < -0.2) continue;
    const double len = 0.35 + 1.1 * a.burn, wide = 0.3 + 0.15 * a.burn;
    const double e = std::exp(-(dx * dx) / (wide * wide) - (dy * dy) / (len * len));
    const double heat = e * a.burn;
    sum = sum + Vec3{1.0, 0.42 + 0.5 * heat, 0.08 + 0.6 * heat * heat} * (heat * 2.2);
  }
  return sum;
}

struct Cell {
  double depth = -1e9;
  double x = 0, y = 0;  // the model point seen in this cell
  bool hit = false;
};

// What one output pixel's samples saw: the shaded ship where it covers a sample, the
// exhaust's glow elsewhere, summed in sample order.
struct PixelSamples {
  Vec3 sum{0, 0, 0};
  int covered = 0;
  double glow_cover = 0;  // the glow as coverage: its brightest channel, at most 1, summed
};

// Renders the ship in one attitude into a size x size square (a frame of the strip is
// 16; larger sizes scale the model up), sub x sub samples a pixel, and hands each
// pixel's samples to pixel(px, py, samples).
template <class PixelFn>
void RenderShip(const Attitude& a, int size, int sub, PixelFn&& pixel) {
  const double scale = static_cast<double>(size) / kShipFrameSize;
  const double cells_per_unit = scale * sub;
  const int cells_across = size * sub;
  // The model is sampled four times per sample cell in each direction.
  const double step = 1 / (4 * cells_per_unit);
  std::vector<Cell> cells(static_cast<size_t>(cells_across) * cells_across);
  // Splat the model's points into the sample cells, keeping the one nearest the viewer.
  for (double y = -8; y < 8; y += step) {
    for (double x = -8; x < 8; x += step) {
      const ShipPoint p = ShipAt(x, y);
      if (p.material == Material::kNone) continue;
      const Vec3 s = Turn({x, y, p.z}, a);
      const int cx = static_cast<int>(std::floor((kCentreX + s.x) * cells_per_unit));
      const int cy = static_cast<int>(std::floor((kCentreY + s.y) * cells_per_unit));
      if (cx < 0 || cy < 0 || cx >= cells_across || cy >= cells_across)
        throw std::logic_error("ship leaves its frame at model point " + std::to_string(x) + "," + std::to_string(y));
      Cell& c = cells[static_cast<size_t>(cy) * cells_across + cx];
      if (s.z > c.depth) c = {s.z, x, y, true};
    }
  }
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      PixelSamples samples;
      for (int j = 0; j < sub; ++j) {
        for (int i = 0; i < sub; ++i) {
          const Cell& c = cells[static_cast<size_t>(py * sub + j) * cells_across + px * sub + i];
          if (c.hit) {
            samples.sum = samples.sum + ShadeAt(c.x, c.y, a);
            ++samples.covered;
          } else {
            const Vec3 g = Exhaust((px + (i + 0.5) / sub) / scale, (py + (j + 0.5) / sub) / scale, a);
            samples.sum = samples.sum + g;
            samples.glow_cover += std::min(1.0, std::max({g.x, g.y, g.z}));
          }
        }
      }
      pixel(px, py, samples);
    }
  }
}

uint8_t Byte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

void RenderFrame(int frame, Image& strip) {
  constexpr int kSub = 8;  // 8 x 8 samples a pixel
  RenderShip(FrameAttitude(frame), kShipFrameSize, kSub, [&](int px, int py, const PixelSamples& s) {
    // On black: the samples' mean, the glow added to the background.
    const Vec3 mean = s.sum * (1.0 / (kSub * kSub));
    Rgb out{Byte(mean.x), Byte(mean.y), Byte(mean.z)};
    // Black is the colour key: a pixel mostly covered by the ship must never be it.
    if (out == Rgb{} && s.covered * 2 >= kSub * kSub) throw std::logic_error("ship pixel renders as the key");
    strip.at(frame * kShipFrameSize + px, py) = out;
  });
}

}  // namespace

Image RenderShipStrip() {
  Image strip(kShipFrameSize * kShipFrames, kShipFrameSize);
  for (int frame = 0; frame < kShipFrames; ++frame) RenderFrame(frame, strip);
  return strip;
}

RgbaImage RenderShipIcon(int size) {
  constexpr int kSub = 4;
  constexpr int kLevelFrame = 2 + 5 * 2;  // no bank, no pitch
  RgbaImage icon(size, size);
  RenderShip(FrameAttitude(kLevelFrame), size, kSub, [&](int px, int py, const PixelSamples& s) {
    // Over transparency: the ship's coverage and the glow's brightness make the alpha;
    // the colour is the premultiplied sum divided by it.
    const double n = kSub * kSub;
    const double alpha = std::min(1.0, (s.covered + s.glow_cover) / n);
    if (alpha <= 0) return;
    const Vec3 colour = s.sum * (1 / (n * alpha));
    icon.at(px, py) = {Byte(colour.x), Byte(colour.y), Byte(colour.z), Byte(alpha)};
  });
  return icon;
}
