/*
 * Builds the four built-in palettes and answers colour lookups on any palette. Each Make function
 * fills a Palette field by field, with SetTiles placing the twelve tile colours; Builtin runs all
 * four once and keeps the results, and Default is its first entry. The GetColor overloads are
 * switches over the public fields, so a field changed by hand shows in the next lookup. The three
 * enumeration lookups report unknown values through OutOfRange, while the index lookup wraps its
 * argument and has no failing input.
 */
#include "game/palette/Palette.h"

#include <string>

#include "engine/Log.h"

namespace game {
namespace {

using engine::Color;

// Shared ending of the enumeration lookups: logs the raw number, which has no name to print, and
// returns a copy of the fallback so the caller still has a colour to draw with.
Color OutOfRange(const char* argument, int32_t value, const Color& fallback) {
  engine::Log::Error("Palette", std::string("GetColor: ") + argument + " out of range (" + std::to_string(value) + ")");
  return fallback;
}

// Tile colours of every palette are tuned so that no two of them come within a small distance of
// each other for viewers with protanopia, deuteranopia or tritanopia (tests check it); the icons'
// shapes tell them apart as well.
void SetTiles(Palette& p, const uint32_t (&c)[12]) {
  // This order decides which constant lands in which field, and it matches the cycle in
  // GetColor(int32_t), so a position in a maker's list is also the tile id. In the cream list
  // position 9 is 0x4BDDB3, which becomes Mint, the colour of id 9. Reordering one side alone
  // would break that.
  engine::Color* fields[] = {&p.Red, &p.Orange, &p.Yellow, &p.Green, &p.Cyan, &p.Blue,
                             &p.Purple, &p.Pink, &p.Brown, &p.Mint, &p.Indigo, &p.TanGray};
  // A list of more than twelve values does not compile, but a shorter one does, with zeros for the
  // missing tiles.
  for (size_t i = 0; i < 12; ++i) *fields[i] = Color::FromHex(c[i]);
}

// Warm cream, the palette the game starts with.
Palette MakeCream() {
  // Both style switches keep their default of false here. Nothing checks that a maker fills every
  // field: a colour added to Palette needs a line in all four makers, or it keeps the default of
  // engine::Color.
  Palette p;
  p.Background = Color::FromHex(0xEDE6D6);
  p.Primary = Color::FromHex(0x3A3242);
  p.Secondary = Color::FromHex(0xFFFBF2);
  p.Accent = Color::FromHex(0xF2A541);
  p.LightGray = Color::FromHex(0xD9D4CC);
  p.NeutralGray = Color::FromHex(0xA59E96);
  // Lighter than NeutralGray despite the name, as in the paper and sunset palettes, while in night
  // it is the darkest of the three. The greys are roles, not a brightness scale.
  p.DarkGray = Color::FromHex(0xB8AE9C);
  SetTiles(p, {0xE24757, 0xED8820, 0xF4C331, 0x6ABD53, 0x2BB4C6, 0x388CF4, 0x8E57CB, 0xE46EAE, 0x875A33, 0x4BDDB3,
               0x4A499F, 0x9C917F});
  p.DisabledTileOutline = Color::FromHex(0x8D8478);
  p.DisabledTileBackground = Color::FromHex(0xCFC6B6);
  // Without this line the palette would get the class default of 0.5, more than any built-in
  // palette uses.
  p.DisableLerpAmount = 0.35f;
  p.UIBackground = Color::FromHex(0xFFFBF2);
  // Repeats the value of Primary, as SettingsText does below. They are separate literals, so
  // changing Primary alone leaves both behind.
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

// Night: dark surfaces, light text, brighter tiles.
Palette MakeNight() {
  Palette p;
  // Read by setters such as PaletteSetterButton to choose between two configured colour names, on
  // top of the different values those names have here.
  p.isDarkMode = true;
  p.Background = Color::FromHex(0x1B1D2A);
  p.Primary = Color::FromHex(0xE8E6F0);
  p.Secondary = Color::FromHex(0x2C2F42);
  p.Accent = Color::FromHex(0xFFB84D);
  p.LightGray = Color::FromHex(0x4A4E66);
  p.NeutralGray = Color::FromHex(0x6E7390);
  p.DarkGray = Color::FromHex(0x141520);
  SetTiles(p, {0xF15A59, 0xF69741, 0xFFD95A, 0x83D97C, 0x54D2E3, 0x4986CF, 0xB68DFF, 0xFF8FC9, 0xC69A7A, 0x6FFCDA,
               0x7876F2, 0xC8BEAD});
  p.DisabledTileOutline = Color::FromHex(0x3A3D52);
  p.DisabledTileBackground = Color::FromHex(0x262838);
  p.DisableLerpAmount = 0.3f;
  p.UIBackground = Color::FromHex(0x2C2F42);
  p.UIPrimary = Color::FromHex(0xE8E6F0);
  p.UISecondary = Color::FromHex(0x3A3D52);
  p.SettingsBackground = Color::FromHex(0x23263A);
  p.SettingsButton = Color::FromHex(0x2F3350);
  p.SettingsButtonSecondary = Color::FromHex(0x3A3D5C);
  p.SettingsText = Color::FromHex(0xE8E6F0);
  p.SettingsAccent = Color::FromHex(0xFFB84D);
  // The night accent is bright, so its contrast colour is the dark Background value; the other
  // three palettes use white.
  p.SettingsAccentContrast = Color::FromHex(0x1B1D2A);
  p.BGOutline = Color::FromHex(0x262A3C);
  return p;
}

// Paper: white and flat, without shading on tiles or icons.
Palette MakePaper() {
  Palette p;
  p.flatShaded = true;
  p.Background = Color::FromHex(0xF4F5F7);
  p.Primary = Color::FromHex(0x263238);
  p.Secondary = Color::FromHex(0xFFFFFF);
  p.Accent = Color::FromHex(0x1E88E5);
  p.LightGray = Color::FromHex(0xE0E3E7);
  p.NeutralGray = Color::FromHex(0x9AA3AB);
  p.DarkGray = Color::FromHex(0xC5CBD1);
  SetTiles(p, {0xE73835, 0xFB8C00, 0xFDD835, 0x49973E, 0x29C7DF, 0x1685E2, 0x932AB2, 0xC71559, 0x69483F, 0x35A89D,
               0x31398C, 0x9A967C});
  // Takes the value of NeutralGray, and the tile background that of LightGray; the other palettes
  // give disabled tiles shades apart from their greys.
  p.DisabledTileOutline = Color::FromHex(0x9AA3AB);
  p.DisabledTileBackground = Color::FromHex(0xE0E3E7);
  p.DisableLerpAmount = 0.4f;
  p.UIBackground = Color::FromHex(0xFFFFFF);
  p.UIPrimary = Color::FromHex(0x263238);
  p.UISecondary = Color::FromHex(0xE8EBEE);
  // White page with buttons in the Background value. Cream and sunset do the reverse: their
  // buttons take the lighter Secondary value and the page is slightly darker.
  p.SettingsBackground = Color::FromHex(0xFFFFFF);
  p.SettingsButton = Color::FromHex(0xF4F5F7);
  p.SettingsButtonSecondary = Color::FromHex(0xE0E3E7);
  p.SettingsText = Color::FromHex(0x263238);
  p.SettingsAccent = Color::FromHex(0x1E88E5);
  p.SettingsAccentContrast = Color::FromHex(0xFFFFFF);
  p.BGOutline = Color::FromHex(0xE6E9ED);
  return p;
}

// Sunset: warm rose surfaces over a gradient background.
Palette MakeSunset() {
  Palette p;
  // Still needed behind a gradient, because PaletteManager gives Background to the camera
  // whichever palette is current.
  p.Background = Color::FromHex(0xF6D5C8);
  p.Primary = Color::FromHex(0x4A2639);
  p.Secondary = Color::FromHex(0xFFF4EE);
  p.Accent = Color::FromHex(0xE8615A);
  p.LightGray = Color::FromHex(0xEBC9BE);
  p.NeutralGray = Color::FromHex(0xB88F8C);
  p.DarkGray = Color::FromHex(0xC9A197);
  SetTiles(p, {0xD94754, 0xEB7936, 0xEDB937, 0x82B952, 0x309FB5, 0x4074D8, 0xB81EC3, 0xD45492, 0x845332, 0x50C8AD,
               0x5742A0, 0xA49584});
  p.DisabledTileOutline = Color::FromHex(0x9C7470);
  p.DisabledTileBackground = Color::FromHex(0xE6BFB2);
  p.DisableLerpAmount = 0.35f;
  p.UIBackground = Color::FromHex(0xFFF4EE);
  p.UIPrimary = Color::FromHex(0x4A2639);
  p.UISecondary = Color::FromHex(0xF1D3C8);
  p.SettingsBackground = Color::FromHex(0xFCE9E1);
  p.SettingsButton = Color::FromHex(0xFFF4EE);
  p.SettingsButtonSecondary = Color::FromHex(0xF1D3C8);
  p.SettingsText = Color::FromHex(0x4A2639);
  p.SettingsAccent = Color::FromHex(0xE8615A);
  p.SettingsAccentContrast = Color::FromHex(0xFFFFFF);
  p.BGOutline = Color::FromHex(0xF0C6B8);
  return p;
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
  // The order matters, since Default relies on entry 0 being cream. Built on the first call, so it
  // is ready even when another static object's constructor asks for it.
  static const std::array<Palette, 4> palettes = {MakeCream(), MakeNight(), MakePaper(), MakeSunset()};
  return palettes;
}

}  // namespace game
