#include "game/palette/Palette.h"

#include <string>

#include "engine/Log.h"

namespace game {
namespace {

using engine::Color;

Color OutOfRange(const char* argument, int32_t value, const Color& fallback) {
  engine::Log::Error("Palette", std::string("GetColor: ") + argument + " out of range (" + std::to_string(value) + ")");
  return fallback;
}

Palette MakeDefault() {
  Palette p;
  p.isDarkMode = false;
  p.flatShaded = false;
  p.Background = Color::FromHex(0xEDE6D6);
  p.Primary = Color::FromHex(0x3A3242);
  p.Secondary = Color::FromHex(0xFFFBF2);
  p.Accent = Color::FromHex(0xF2A541);
  p.LightGray = Color::FromHex(0xD9D4CC);
  p.NeutralGray = Color::FromHex(0xA59E96);
  p.DarkGray = Color::FromHex(0xB8AE9C);
  // Saturated enough to tell apart on the cream tile face, dark enough to carry a light accent.
  p.Red = Color::FromHex(0xE0474C);
  p.Orange = Color::FromHex(0xF08A24);
  p.Yellow = Color::FromHex(0xF2C12E);
  p.Green = Color::FromHex(0x5BB352);
  p.Cyan = Color::FromHex(0x2DB5C8);
  p.Blue = Color::FromHex(0x3D7DDB);
  p.Purple = Color::FromHex(0x8E5BD0);
  p.Pink = Color::FromHex(0xE86AA8);
  p.Brown = Color::FromHex(0x9A6B43);
  p.Mint = Color::FromHex(0x3FC9A0);
  p.Indigo = Color::FromHex(0x4B4FA8);
  p.TanGray = Color::FromHex(0x9C917F);
  p.DisabledTileOutline = Color::FromHex(0x8D8478);
  p.DisabledTileBackground = Color::FromHex(0xCFC6B6);
  p.DisableLerpAmount = 0.35f;
  p.UIBackground = Color::FromHex(0xFFFBF2);
  p.UIPrimary = Color::FromHex(0x3A3242);
  p.UISecondary = Color::FromHex(0xE4DCCB);
  p.SettingsBackground = Color::FromHex(0xF7F1E3);
  p.SettingsButton = Color::FromHex(0xFFFBF2);
  p.SettingsButtonSecondary = Color::FromHex(0xE4DCCB);
  p.SettingsText = Color::FromHex(0x3A3242);
  p.SettingsAccent = Color::FromHex(0xF2A541);
  p.SettingsAccentContrast = Color::FromHex(0xFFFFFF);
  p.BGOutline = Color::FromHex(0xDCD3C0);
  return p;
}

}  // namespace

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
  return OutOfRange("pColor", static_cast<int32_t>(pColor), Primary);
}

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

const Palette& Palette::Default() {
  static const Palette palette = MakeDefault();
  return palette;
}

}  // namespace game
