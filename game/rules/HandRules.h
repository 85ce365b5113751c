#pragma once
// The hand's rules as plain functions over the hand list: where a new tile goes, which triples
// form, when the hand is lost, which icon a continue clears first. No scene, store, clock or
// random source: BoardInput applies these and animates what they return.
//
// Order keys: a tile of an icon already in the hand goes right after that icon's last tile (key +1);
// a new icon goes to the right end (largest key + SortingOrderSpace). Groups hold at most three
// tiles, so keys never run into the next group.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/rules/HandTile.h"

namespace game {

class HandRules {
 public:
  static constexpr int32_t SortingOrderSpace = 250;
  static constexpr int32_t MaxHand = 7;

  using Triple = std::array<size_t, 3>;  // indices into the sorted hand

  struct AddResult {
    size_t index = 0;             // where the new tile sits after sorting
    std::vector<Triple> triples;  // formed by this tile (now Matched), indices after sorting
    bool lost = false;            // seven unmatched tiles remain
  };

  static int32_t Fullness(const std::vector<HandTile>& hand);
  static bool IsLost(const std::vector<HandTile>& hand) { return Fullness(hand) >= MaxHand; }
  static int32_t NextSortingOrder(const std::vector<HandTile>& hand, int32_t tileIconId);
  // Stable: tiles with equal keys keep their order.
  static void Sort(std::vector<HandTile>& hand);
  // Marks every triple of unmatched equal icons, scanning left to right; several may form at once.
  static std::vector<Triple> FindTriples(std::vector<HandTile>& hand);
  // Appends the tile with its order key, sorts, then finds triples.
  static AddResult Add(std::vector<HandTile>& hand, HandTile tile);
  // The icon with the most unmatched tiles (lowest id on ties) among 0 .. maxVariation-1; -1 if none.
  static int32_t OptimalIconToClear(const std::vector<HandTile>& hand, int32_t maxVariation);
  // The icons a continue pulls from the board, in order: while more than three unmatched tiles
  // remain, at most six pulls, each completing the best icon's group.
  static std::vector<int32_t> ContinuePulls(std::vector<HandTile> hand, int32_t maxVariation);
  // Unmatched tiles a board short of whole triples must hold in its hand: per icon, the count
  // that completes the board's count to a multiple of three.
  static std::vector<int32_t> MissingPerIcon(const std::vector<int32_t>& boardCounts);
};

}  // namespace game
