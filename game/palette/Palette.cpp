#include "game/palette/Palette.h"

#include <string>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "game/palette/PaletteAsset.h"

namespace game {
namespace {

using engine::Color;

// Shared ending of the enumeration lookups: logs the raw number, which has no name to print, and
// returns a copy of the fallback so the caller still has a colour to draw with.
Color OutOfRange(const char* argument, int32_t value, const Color& fallback) {
  engine::Log::Error("Palette", std::string("GetColor: ") + argument + " out of range (" + std::to_string(value) + ")");
  return fallback;
}

// What the game draws with when the palette asset cannot be read (the program refuses to start
// then; this keeps a library caller drawing): dark on white, every colour readable.
Palette Plain() {
  Palette p;
  const Color ink{0.2f, 0.2f, 0.2f, 1}, mid{0.6f, 0.6f, 0.6f, 1}, paper{1, 1, 1, 1};
  for (Color* c : {&p.Primary, &p.UIPrimary, &p.SettingsText, &p.DarkGray, &p.DisabledTileOutline}) *c = ink;
  for (Color* c : {&p.Background, &p.Secondary, &p.UIBackground, &p.SettingsBackground, &p.SettingsButton,
                   &p.SettingsAccentContrast}) {
    *c = paper;
  }
  for (Color* c : {&p.Accent, &p.LightGray, &p.NeutralGray, &p.Red, &p.Orange, &p.Yellow, &p.Green, &p.Cyan, &p.Blue,
                   &p.Purple, &p.Pink, &p.Brown, &p.Mint, &p.Indigo, &p.TanGray, &p.DisabledTileBackground,
                   &p.UISecondary, &p.SettingsButtonSecondary, &p.SettingsAccent, &p.BGOutline}) {
    *c = mid;
  }
  return p;
}

std::array<Palette, 4> LoadBuiltin() {
  std::array<Palette, 4> out;
  try {
    const auto named = PaletteAsset::Load();
    for (size_t i = 0; i < out.size() && i < named.size(); ++i) out[i] = named[i].palette;
  } catch (const engine::AssetError& e) {
    engine::Log::Error("Palette", std::string(e.what()) + "; plain colours are used");
    out.fill(Plain());
  }
  return out;
}

}  // namespace

// With no default label, a compiler that checks enumeration switches can point out a new
// enumerator without a case. Mint, Indigo and TanGray have no PaletteColor, so only the tile
// lookups return them.
Color Palette::GetColor(PaletteColor pColor) const {
  switch (pColor) {
    case PaletteColor::Background: return Background;
    case PaletteColor::Primary: return Primary;
    case PaletteColor::Secondary: return Secondary;
    case PaletteColor::Accent: return Accent;
    case PaletteColor::LightGray: return LightGray;
    case PaletteColor::NeutralGray: return NeutralGray;
    case PaletteColor::DarkGray: return DarkGray;
    case PaletteColor::Red: return Red;
    case PaletteColor::Orange: return Orange;
    case PaletteColor::Yellow: return Yellow;
    case PaletteColor::Green: return Green;
    case PaletteColor::Cyan: return Cyan;
    case PaletteColor::Blue: return Blue;
    case PaletteColor::Purple: return Purple;
    case PaletteColor::Pink: return Pink;
    case PaletteColor::Brown: return Brown;
    case PaletteColor::BGOutline: return BGOutline;
  }
  return OutOfRange("pColor", static_cast<int32_t>(pColor), Primary);
}

Color Palette::GetColor(PaletteSettingsUIColor pColor) const {
  switch (pColor) {
    case PaletteSettingsUIColor::Background: return SettingsBackground;
    case PaletteSettingsUIColor::Button: return SettingsButton;
    case PaletteSettingsUIColor::ButtonSecondary: return SettingsButtonSecondary;
    case PaletteSettingsUIColor::Text: return SettingsText;
    case PaletteSettingsUIColor::Accent: return SettingsAccent;
    case PaletteSettingsUIColor::AccentContrast: return SettingsAccentContrast;
    case PaletteSettingsUIColor::UIBackground: return UIBackground;
    case PaletteSettingsUIColor::UIPrimary: return UIPrimary;
    case PaletteSettingsUIColor::UISecondary: return UISecondary;
  }
  // Primary equals SettingsText in all four built-in palettes, so a wrongly configured settings
  // element appears in the text colour.
  return OutOfRange("pColor", static_cast<int32_t>(pColor), Primary);
}

// The argument's type picks the overload: the same value cast to an integer goes to the cycle
// below, where 8 is Brown and not Mint.
Color Palette::GetColor(TileColor tileColor) const {
  switch (tileColor) {
    case TileColor::Red: return Red;
    case TileColor::Orange: return Orange;
    case TileColor::Yellow: return Yellow;
    case TileColor::Green: return Green;
    case TileColor::Cyan: return Cyan;
    case TileColor::Blue: return Blue;
    case TileColor::Purple: return Purple;
    case TileColor::Pink: return Pink;
    case TileColor::Mint: return Mint;
  }
  return OutOfRange("tileColor", static_cast<int32_t>(tileColor), Primary);
}

Color Palette::GetColor(int32_t tileColorIndex) const {
  // The remainder keeps the sign of the index: 14 gives 2, Yellow, while -1 stays -1 and ends in
  // the default case.
  switch (tileColorIndex % TileCycleLength) {
    case 1: return Orange;
    case 2: return Yellow;
    case 3: return Green;
    case 4: return Cyan;
    case 5: return Blue;
    case 6: return Purple;
    case 7: return Pink;
    case 8: return Brown;
    case 9: return Mint;
    case 10: return Indigo;
    case 11: return TanGray;
    default: return Red;  // 0 and every negative remainder
  }
}

const Palette& Palette::Default() { return Builtin()[0]; }

const std::array<Palette, 4>& Palette::Builtin() {
  static const std::array<Palette, 4> palettes = LoadBuiltin();
  return palettes;
}

}  // namespace game
