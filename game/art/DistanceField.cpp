#include "game/art/DistanceField.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {
constexpr double kFar = 1e20;
}

// One-dimensional squared distance transform of sampled function f (lower envelope of parabolas).
void DistanceField::Pass(const double* f, int n, double* d, int* v, double* z) {
  int k = 0;
  v[0] = 0;
  z[0] = -kFar;
  z[1] = kFar;
  for (int q = 1; q < n; ++q) {
    const auto fq = static_cast<double>(q);
    double s = 0;
    for (;;) {
      const int p = v[k];
      const auto fp = static_cast<double>(p);
      s = ((f[q] + fq * fq) - (f[p] + fp * fp)) / (2 * fq - 2 * fp);
      if (s <= z[k] && k > 0) {
        --k;
        continue;
      }
      break;
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = kFar;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    const auto fq = static_cast<double>(q);
    while (z[k + 1] < fq) ++k;
    const auto dq = fq - static_cast<double>(v[k]);
    d[q] = dq * dq + f[v[k]];
  }
}

void DistanceField::Outside(const std::vector<float>& coverage, int width, int height, std::vector<float>& out) {
  const auto count = static_cast<size_t>(width) * static_cast<size_t>(height);
  out.assign(count, 0.0f);
  const int n = std::max(width, height);
  std::vector<double> grid(count), f(static_cast<size_t>(n)), d(static_cast<size_t>(n)), z(static_cast<size_t>(n) + 1);
  std::vector<int> v(static_cast<size_t>(n));
  for (size_t i = 0; i < count; ++i) grid[i] = coverage[i] >= 0.5f ? 0.0 : kFar;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) f[static_cast<size_t>(y)] = grid[static_cast<size_t>(y * width + x)];
    Pass(f.data(), height, d.data(), v.data(), z.data());
    for (int y = 0; y < height; ++y) grid[static_cast<size_t>(y * width + x)] = d[static_cast<size_t>(y)];
  }
  for (int y = 0; y < height; ++y) {
    const double* row = &grid[static_cast<size_t>(y * width)];
    std::copy(row, row + width, f.begin());
    Pass(f.data(), width, d.data(), v.data(), z.data());
    for (int x = 0; x < width; ++x) {
      out[static_cast<size_t>(y * width + x)] = static_cast<float>(std::sqrt(std::min(d[static_cast<size_t>(x)], kFar)));
    }
  }
}

}  // namespace game
