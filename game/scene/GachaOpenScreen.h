#pragma once
// The capsule opening's screen over everything else: a cover, the machine (body, glass, crank,
// rarity badge) that rolls in and is shaken and cranked, the tap prompt, the revealed tile with its
// sunbeam and sparks, the info block with the rarity badge and the new/duplicate line, the close
// button and the extra-capsule button, and the banner a resumed opening shows. Builds the
// GachaOpenManager that runs it, on an object of its own that stays active when the screen hides
// (so an extra capsule's ad wait outlives the closed screen).
#include "game/scene/SceneKit.h"

namespace game {

class BoardBuilder;
class CapsuleArt;
class GachaOpenManager;
class IconAtlas;
class TileLookupSettings;

class GachaOpenScreen {
 public:
  // Sorting layers of the screen: above the board, the hand and the level screens.
  static constexpr int Layer = 30;

  static GachaOpenManager& Build(const SceneKit& kit, CapsuleArt& art, const IconAtlas& atlas,
                                 TileLookupSettings& catalogue, BoardBuilder& builder, bool fastAnimations);
};

}  // namespace game
