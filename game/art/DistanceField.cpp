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

void DistanceField::Outside(const std::vector<float>& coverage, int width, int height, float reach,
                            std::vector<float>& out) {
  const auto count = static_cast<size_t>(width) * static_cast<size_t>(height);
  out.assign(count, 0.0f);
  const int n = std::max(width, height);
  std::vector<double> grid(count), f(static_cast<size_t>(n)), d(static_cast<size_t>(n)), z(static_cast<size_t>(n) + 1);
  std::vector<int> v(static_cast<size_t>(n));
  for (size_t i = 0; i < count; ++i) grid[i] = coverage[i] >= 0.5f ? 0.0 : kFar;
  // Rows whose nearest covered pixel is further than `reach` after the column pass cannot come
  // closer than that in the row pass.
  const double reach2 = static_cast<double>(reach) * static_cast<double>(reach);
  // Column pass on a binary mask: the distance to the nearest covered pixel above or below, by two
  // sweeps (no parabolas needed while every input is 0 or far).
  for (int x = 0; x < width; ++x) {
    double last = -kFar;
    for (int y = 0; y < height; ++y) {
      const size_t i = static_cast<size_t>(y * width + x);
      if (grid[i] == 0.0) last = y;
      const double dy = y - last;
      grid[i] = last > -kFar ? dy * dy : kFar;
    }
    last = kFar;
    for (int y = height - 1; y >= 0; --y) {
      const size_t i = static_cast<size_t>(y * width + x);
      if (grid[i] == 0.0) last = y;
      if (last < kFar) {
        const double dy = last - y;
        grid[i] = std::min(grid[i], dy * dy);
      }
    }
  }
  const auto far = static_cast<float>(std::sqrt(kFar));
  for (int y = 0; y < height; ++y) {
    const double* row = &grid[static_cast<size_t>(y * width)];
    float* outRow = &out[static_cast<size_t>(y * width)];
    if (*std::min_element(row, row + width) > reach2) {
      std::fill(outRow, outRow + width, far);
      continue;
    }
    std::copy(row, row + width, f.begin());
    Pass(f.data(), width, d.data(), v.data(), z.data());
    for (int x = 0; x < width; ++x) {
      outRow[x] = static_cast<float>(std::sqrt(std::min(d[static_cast<size_t>(x)], kFar)));
    }
  }
}

}  // namespace game
