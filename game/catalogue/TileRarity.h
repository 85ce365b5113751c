#pragma once
// Icon rarities. Stored and compared as 32-bit integers; the asset spells them by name.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class TileRarity : int32_t { Common = 0, Rare = 1, Epic = 2, Legendary = 3 };

inline constexpr int32_t TileRarityCount = 4;

inline constexpr std::array<std::string_view, TileRarityCount> TileRarityNames = {"Common", "Rare", "Epic",
                                                                                  "Legendary"};

// The name used in log lines and the asset; values outside the enumeration read "Unknown".
inline std::string_view TileRarityName(TileRarity rarity) {
  const auto i = static_cast<int32_t>(rarity);
  return (i >= 0 && i < TileRarityCount) ? TileRarityNames[static_cast<size_t>(i)] : std::string_view("Unknown");
}

inline std::optional<TileRarity> ParseTileRarity(std::string_view name) {
  for (int32_t i = 0; i < TileRarityCount; ++i) {
    if (TileRarityNames[static_cast<size_t>(i)] == name) return static_cast<TileRarity>(i);
  }
  return std::nullopt;
}

}  // namespace game
