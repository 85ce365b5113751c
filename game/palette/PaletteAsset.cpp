#include "game/palette/PaletteAsset.h"

#include <cstdint>
#include <utility>

#include "engine/Assets.h"

namespace game {
namespace {

using engine::Color;

struct ColorField {
  const char* name;
  Color Palette::*member;
};

constexpr ColorField kColors[] = {
    {"Background", &Palette::Background},
    {"Primary", &Palette::Primary},
    {"Secondary", &Palette::Secondary},
    {"Accent", &Palette::Accent},
    {"LightGray", &Palette::LightGray},
    {"NeutralGray", &Palette::NeutralGray},
    {"DarkGray", &Palette::DarkGray},
    {"Red", &Palette::Red},
    {"Orange", &Palette::Orange},
    {"Yellow", &Palette::Yellow},
    {"Green", &Palette::Green},
    {"Cyan", &Palette::Cyan},
    {"Blue", &Palette::Blue},
    {"Purple", &Palette::Purple},
    {"Pink", &Palette::Pink},
    {"Brown", &Palette::Brown},
    {"Mint", &Palette::Mint},
    {"Indigo", &Palette::Indigo},
    {"TanGray", &Palette::TanGray},
    {"DisabledTileOutline", &Palette::DisabledTileOutline},
    {"DisabledTileBackground", &Palette::DisabledTileBackground},
    {"UIBackground", &Palette::UIBackground},
    {"UIPrimary", &Palette::UIPrimary},
    {"UISecondary", &Palette::UISecondary},
    {"SettingsBackground", &Palette::SettingsBackground},
    {"SettingsButton", &Palette::SettingsButton},
    {"SettingsButtonSecondary", &Palette::SettingsButtonSecondary},
    {"SettingsText", &Palette::SettingsText},
    {"SettingsAccent", &Palette::SettingsAccent},
    {"SettingsAccentContrast", &Palette::SettingsAccentContrast},
    {"BGOutline", &Palette::BGOutline},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA"; false for anything else.
bool ParseHex(const std::string& text, Color& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  uint32_t value = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0) return false;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  out = Color::FromHex(value, text.size() == 9);
  return true;
}

Palette ReadPalette(const engine::AssetReader& r, const nlohmann::ordered_json& p, const std::string& at) {
  Palette palette;
  palette.isDarkMode = r.Bool(p, at, "isDarkMode");
  palette.flatShaded = r.Bool(p, at, "flatShaded");
  palette.DisableLerpAmount = r.Float(p, at, "DisableLerpAmount");
  if (palette.DisableLerpAmount < 0 || palette.DisableLerpAmount > 1) r.Fail(at + "/DisableLerpAmount", "expected 0 to 1");
  const auto& colors = r.Member(p, at, "colors");
  if (!colors.is_object()) r.Fail(at + "/colors", "expected an object");
  for (const ColorField& f : kColors) {
    const std::string pointer = at + "/colors/" + f.name;
    if (!ParseHex(r.String(colors, at + "/colors", f.name), palette.*f.member)) {
      r.Fail(pointer, "expected \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
  }
  for (const auto& [name, value] : colors.items()) {
    bool known = false;
    for (const ColorField& f : kColors) known = known || name == f.name;
    if (!known) r.Fail(at + "/colors/" + name, "unknown colour name");
  }
  return palette;
}

}  // namespace

std::vector<PaletteAsset::Named> PaletteAsset::Load(std::string_view relative) {
  return FromJson(engine::Assets::LoadJson(relative), "assets/" + std::string(relative));
}

std::vector<PaletteAsset::Named> PaletteAsset::FromJson(const nlohmann::ordered_json& root,
                                                        const std::string& displayName) {
  const engine::AssetReader r(displayName, root);
  if (!root.is_object()) r.Fail("", "expected an object");
  const auto& list = r.Array(root, "", "palettes");
  if (list.size() != Count) r.Fail("/palettes", "expected " + std::to_string(Count) + " palettes, one per swatch");
  std::vector<Named> out;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = "/palettes/" + std::to_string(i);
    if (!list[i].is_object()) r.Fail(at, "expected an object");
    Named n;
    n.name = r.String(list[i], at, "name");
    if (n.name.empty()) r.Fail(at + "/name", "expected a name");
    n.palette = ReadPalette(r, list[i], at);
    out.push_back(std::move(n));
  }
  return out;
}

}  // namespace game
