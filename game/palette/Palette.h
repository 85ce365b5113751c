#pragma once
// One colour palette: the named colours every element draws with and two style switches. Colours are
// RGBA floats 0..1 so covered tiles and fades can blend them each frame.
//
// GetColor(int) is the board's twelve-colour cycle for tile colour ids; GetColor(TileColor) maps the
// nine display colours. Tile ids 0..7 and display colours Red..Pink agree; id 8 is Brown while the
// display colour 8 is Mint.
#include <array>
#include <cstdint>

#include "engine/Math.h"
#include "game/catalogue/TileColor.h"
#include "game/palette/PaletteColor.h"
#include "game/palette/PaletteSettingsUIColor.h"

namespace game {

class Palette {
 public:
  bool isDarkMode = false;
  bool flatShaded = false;

  engine::Color Background;
  engine::Color Primary, Secondary, Accent;
  engine::Color LightGray, NeutralGray, DarkGray;
  engine::Color Red, Orange, Yellow, Green, Cyan, Blue, Purple, Pink, Brown, Mint, Indigo, TanGray;
  engine::Color DisabledTileOutline, DisabledTileBackground;
  float DisableLerpAmount = 0.5f;
  engine::Color UIBackground, UIPrimary, UISecondary;
  engine::Color SettingsBackground, SettingsButton, SettingsButtonSecondary, SettingsText, SettingsAccent,
      SettingsAccentContrast;
  engine::Color BGOutline;

  static constexpr int32_t TileCycleLength = 12;

  // Values outside an enumeration log one error naming the argument and give Primary: a bad value
  // in scene configuration must not stop play.
  engine::Color GetColor(PaletteColor pColor) const;
  engine::Color GetColor(PaletteSettingsUIColor pColor) const;
  engine::Color GetColor(TileColor tileColor) const;
  // k mod 12 picks Red, Orange, Yellow, Green, Cyan, Blue, Purple, Pink, Brown, Mint, Indigo, TanGray;
  // a negative remainder gives Red.
  engine::Color GetColor(int32_t tileColorIndex) const;

  // The light palette the game starts with until the settings choose one (Builtin()[0]).
  static const Palette& Default();
  // The four selectable palettes of assets/palettes.json, read at the first call: cream (light),
  // night (dark mode), paper (flat shaded), sunset (shown over a gradient background).
  static const std::array<Palette, 4>& Builtin();
};

}  // namespace game
