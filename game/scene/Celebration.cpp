/*
 * Builds five star labels under one root above the level-end title and hands their transforms,
 * left to right, to a LevelCompleteAnimation, which the caller gets back. The root starts at scale
 * zero and its Puffer also rests at zero, so the row stays invisible until something grows the
 * root.
 */
#include "game/scene/Celebration.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/TextRenderer.h"
#include "game/motion/LevelCompleteAnimation.h"
#include "game/motion/Puffer.h"
#include "game/scene/GameLayout.h"

namespace game {

namespace {
constexpr int kStars = 5;
constexpr float kSpacing = 0.95f;
constexpr float kRowY = 4.0f;  // above the title of the level-end screen
}  // namespace

LevelCompleteAnimation& Celebration::Build(const SceneKit& kit, bool fastAnimations) {
  engine::GameObject& root = kit.scene.CreateObject("Celebration");
  root.transform().localPosition = {0, SceneKit::MessageY + kRowY, 0};
  GameLayout::CentreOnSafeArea(root, SceneKit::MessageAboveCentre + kRowY);
  auto& puffer = root.AddComponent<Puffer>();
  puffer.defaultScale = 0;
  puffer.puffScale = 1;
  root.transform().localScale = {0, 0, 0};
  auto& animation = root.AddComponent<LevelCompleteAnimation>();
  animation.globalPuffer = &puffer;
  for (int i = 0; i < kStars; ++i) {
    // Centres the row on the root: i - 2 runs from -2 to 2, so x goes from -1.9 to 1.9 in steps of
    // 0.95.
    const float x = (static_cast<float>(i) - (kStars - 1) / 2.0f) * kSpacing;
    // The middle star stands a little higher and larger, so the row reads as an arc.
    const float lift = i == kStars / 2 ? 0.25f : (i == 1 || i == 3 ? 0.1f : 0);
    auto& star = kit.Label(("Star" + std::to_string(i)).c_str(), {x, lift, 0}, "\xE2\x98\x85",
                           i == kStars / 2 ? 0.95f : 0.75f, kit.palette.Accent, &root.transform());
    star.outlineWidth = 0.06f;
    star.outlineColor = kit.palette.Background;
    SceneKit::Paint(star, PaletteColor::Accent, true);
    star.sortingOrder = 101;
    animation.nextTransforms.push_back(&star.transform());
  }
  if (fastAnimations) {
    animation.rotationDuration = 0.05f;
    animation.delayOffset = 0.01f;
    animation.restSeconds = 0.05f;
  }
  return animation;
}

}  // namespace game
