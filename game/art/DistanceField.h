#pragma once
// Exact Euclidean distance transform (Felzenszwalb and Huttenlocher, two separable passes) over a
// coverage mask. The icon baker grows glyph silhouettes into outlines with it; a per-pixel kernel
// would cost a hundred times more at outline widths of several pixels.
#include <vector>

namespace game {

class DistanceField {
 public:
  // Distance in pixels from each pixel centre to the nearest pixel whose coverage is at least 0.5
  // (0 on those pixels). Distances are exact up to `reach`; beyond it they may read as a large
  // value instead (a row with nothing within reach is skipped). Nothing covered gives the large
  // value everywhere.
  static void Outside(const std::vector<float>& coverage, int width, int height, float reach,
                      std::vector<float>& out);

 private:
  static void Pass(const double* f, int n, double* d, int* v, double* z);
};

}  // namespace game
