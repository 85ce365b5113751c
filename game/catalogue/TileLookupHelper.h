#pragma once
// Preview of one catalogue entry on a tile display, for reviewing artwork in a scene: every frame
// the display is uncovered and shows entry `index` (wrapping) with colour id 0.
//
// The display is reached through the two calls the preview needs, so the tile display can be
// plugged in (or stood in for by a test) without the catalogue depending on the scene.
#include <cstdint>
#include <memory>

#include "game/catalogue/TileLookupSettings.h"

namespace game {

class TileLookupHelper {
 public:
  class Display {
   public:
    virtual ~Display() = default;
    virtual void SetExposed(bool exposed) = 0;
    virtual void SetData(const TileIconData& data, int32_t colorId) = 0;
  };

  Display* tileDisplay = nullptr;
  std::shared_ptr<const TileLookupSettings> settings;
  int32_t index = 0;

  // The per-frame step; does nothing until both references are set.
  void Update();
};

}  // namespace game
