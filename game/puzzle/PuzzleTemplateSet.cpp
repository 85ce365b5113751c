/*
 * Loads the even and odd template assets and checks what can only be judged with both in hand.
 * Load parses the two documents and passes them to FromJson, which builds each PuzzleLayers first
 * and then runs parity, neighbour and coverage checks over small Asset views. The first failing
 * check ends the load, so the order of the calls decides which problem is reported.
 */
#include "game/puzzle/PuzzleTemplateSet.h"

#include <string>

#include "engine/Assets.h"

namespace game {
namespace {

// Bundles one asset with its source document and file name for the checks. It holds references
// only, so it must not outlive the set, the JSON roots or the names it was made from.
struct Asset {
  const PuzzleLayers& layers;
  const nlohmann::ordered_json& root;
  const std::string& file;
  int32_t parity;  // 0 for the even asset, 1 for the odd one
};

void CheckParity(const Asset& a) {
  const engine::AssetReader r(a.file, a.root);
  const char* kind = a.parity == 0 ? "even" : "odd";
  for (size_t i = 0; i < a.layers.layers.size(); ++i) {
    const PuzzleBaseLayer& l = a.layers.layers[i];
    // Width and height are tested separately, so a 4 x 6 layer passes in the even asset while a 4
    // x 5 one fails in both.
    if (l.width % 2 != a.parity || l.height % 2 != a.parity)
      r.Fail("/layers/" + std::to_string(i), "a " + std::to_string(l.width) + " x " + std::to_string(l.height) +
                                                 " layer does not belong in the " + kind + "-size asset");
  }
  for (size_t i = 0; i < a.layers.smartLayers.size(); ++i) {
    const PuzzleLayer& l = a.layers.smartLayers[i];
    if (l.width % 2 != a.parity || l.height % 2 != a.parity)
      r.Fail("/smartLayers/" + std::to_string(i), "a " + std::to_string(l.width) + " x " + std::to_string(l.height) +
                                                      " template does not belong in the " + kind + "-size asset");
  }
}

// Neighbours are indices into the other asset and must name a template of the other size parity.
void CheckNeighbours(const Asset& a, const Asset& other) {
  const engine::AssetReader r(a.file, a.root);
  const auto count = static_cast<int32_t>(other.layers.smartLayers.size());
  for (size_t i = 0; i < a.layers.smartLayers.size(); ++i) {
    const PuzzleLayer& l = a.layers.smartLayers[i];
    for (size_t k = 0; k < l.alternateIndices.size(); ++k) {
      const int32_t idx = l.alternateIndices[k];
      const std::string ptr = "/smartLayers/" + std::to_string(i) + "/alternateIndices/" + std::to_string(k);
      // Only the upper bound needs testing, as PuzzleLayers::FromJson has already refused negative
      // indices. It must come before the lookup below.
      if (idx >= count)
        r.Fail(ptr, "index " + std::to_string(idx) + " is outside the " + std::to_string(count) + " smart layers of " +
                        other.file);
      const PuzzleLayer& n = other.layers.smartLayers[static_cast<size_t>(idx)];
      // Comparing widths is enough, because CheckParity has already held each height to the same
      // parity as its width.
      if (n.width % 2 == l.width % 2)
        r.Fail(ptr, "index " + std::to_string(idx) + " names a " + std::to_string(n.width) + "-wide template of " +
                        other.file + ", the same size parity as this " + std::to_string(l.width) + "-wide one");
    }
  }
}

// Every built size needs a square template of each remainder, or the last layer cannot make the
// tile count a multiple of three.
void CheckCoverage(const Asset& a) {
  const engine::AssetReader r(a.file, a.root);
  for (int32_t size = PuzzleTemplateSet::MIN_BUILT_SIZE; size <= PuzzleTemplateSet::MAX_BUILT_SIZE; ++size) {
    // Of the sizes 5..8, the even asset answers for 6 and 8 and the odd one for 5 and 7.
    if (size % 2 != a.parity) continue;
    bool found[3] = {false, false, false};
    // Only square templates of this exact size count. A 5 x 5 template with 16 cells sets
    // found[1], since 16 % 3 = 1.
    for (const PuzzleLayer& l : a.layers.smartLayers)
      if (l.width == size && l.height == size) found[l.tiles.size() % 3] = true;
    for (int32_t rem = 0; rem < 3; ++rem)
      if (!found[rem])
        r.Fail("/smartLayers", "no square " + std::to_string(size) + " x " + std::to_string(size) +
                                   " template whose tile count has remainder " + std::to_string(rem) + " mod 3");
  }
}

}  // namespace

PuzzleTemplateSet PuzzleTemplateSet::Load() {
  // The prefixed names serve error messages only; LoadJson is given the bare asset names.
  const std::string evenFile = std::string("assets/") + EVEN_ASSET, oddFile = std::string("assets/") + ODD_ASSET;
  // Read one after the other so a missing file is always reported in the same order.
  const nlohmann::ordered_json even = engine::Assets::LoadJson(EVEN_ASSET);
  const nlohmann::ordered_json odd = engine::Assets::LoadJson(ODD_ASSET);
  return FromJson(even, evenFile, odd, oddFile);
}

PuzzleTemplateSet PuzzleTemplateSet::FromJson(const nlohmann::ordered_json& evenRoot, const std::string& evenFile,
                                              const nlohmann::ordered_json& oddRoot, const std::string& oddFile) {
  PuzzleTemplateSet set;
  set.evenEvenLayers = PuzzleLayers::FromJson(evenRoot, evenFile);
  set.oddOddLayers = PuzzleLayers::FromJson(oddRoot, oddFile);
  // Both views refer to members of set, so the two lists must be fully read before this point and
  // stay unchanged during the checks.
  const Asset even{set.evenEvenLayers, evenRoot, evenFile, 0};
  const Asset odd{set.oddOddLayers, oddRoot, oddFile, 1};
  CheckParity(even);
  CheckParity(odd);
  CheckNeighbours(even, odd);
  CheckNeighbours(odd, even);
  CheckCoverage(even);
  CheckCoverage(odd);
  return set;
}

}  // namespace game
