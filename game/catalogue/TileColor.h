#pragma once
// The nine display colours of icons. The palette gives each value the colour of the same name, and
// the value doubles as the board slot a freshly unlocked icon is forced into.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class TileColor : int32_t { Red = 0, Orange = 1, Yellow = 2, Green = 3, Cyan = 4, Blue = 5, Purple = 6, Pink = 7, Mint = 8 };

inline constexpr int32_t TileColorCount = 9;

inline constexpr std::array<std::string_view, TileColorCount> TileColorNames = {
    "Red", "Orange", "Yellow", "Green", "Cyan", "Blue", "Purple", "Pink", "Mint"};

inline std::optional<TileColor> ParseTileColor(std::string_view name) {
  for (int32_t i = 0; i < TileColorCount; ++i) {
    if (TileColorNames[static_cast<size_t>(i)] == name) return static_cast<TileColor>(i);
  }
  return std::nullopt;
}

}  // namespace game
