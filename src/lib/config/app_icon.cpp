#include "lib/config/app_icon.h"

#include <algorithm>
#include <cmath>

namespace mq {
namespace {

// Coverage in [0, 1] of the pixel centred at (x, y) for a shape whose signed
// distance there is `d` (negative inside): a one-pixel soft edge.
double coverage(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }

double rounded_square_distance(double x, double y, double half, double radius) {
  const double qx = std::abs(x) - (half - radius), qy = std::abs(y) - (half - radius);
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

}  // namespace

std::vector<std::uint8_t> default_window_icon_rgba() {
  constexpr int n = kDefaultIconSize;
  std::vector<std::uint8_t> pixels(n * n * 4);
  const double ink[3] = {43, 45, 66};       // the tile
  const double paper[3] = {244, 237, 222};  // the quill
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const double cx = x + 0.5 - n / 2.0, cy = y + 0.5 - n / 2.0;
      const double tile = coverage(rounded_square_distance(cx, cy, 15.0, 6.0));
      // A quill: a tapering stroke from the lower left to the upper right.
      const double px = x + 0.5, py = y + 0.5;
      const double along = std::clamp(((px - 9) * 14 + (py - 23) * -14) / (2.0 * 14 * 14), 0.0, 1.0);
      const double width = 0.6 + 2.4 * along;
      const double quill = coverage(segment_distance(px, py, 9, 23, 23, 9) - width) * tile;
      std::uint8_t* p = &pixels[(y * n + x) * 4];
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::lround(ink[c] + (paper[c] - ink[c]) * quill));
      p[3] = static_cast<std::uint8_t>(std::lround(255 * tile));
    }
  }
  return pixels;
}

}  // namespace mq
