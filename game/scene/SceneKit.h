#pragma once
// What the play scene's builders share: the world layout (a camera 16 units tall), the palette
// the scene opened with, and one rounded panel texture every panel slices.
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "game/palette/Palette.h"
#include "game/palette/PaletteColor.h"
#include "game/palette/PaletteSettingsUIColor.h"

namespace QIV::EngineHelpers {
class SoundBank;
}

namespace game {

class GameButton;
class Puffer;

class SceneKit {
 public:
  // Top to bottom on a camera of orthographic size 8.
  static constexpr float OrthoSize = 8;  // half of PlayScene::ViewHeight
  static constexpr float TitleY = 7.0f;
  static constexpr float BoardY = 1.4f;
  static constexpr float BoardMaxHeightFraction = 0.62f;
  static constexpr float HandY = -5.6f;
  static constexpr float HandSlot = 1.12f;
  static constexpr float MessageY = 1.4f;
  static constexpr float MessageAboveCentre = 0.6f;  // screens over the board: this far above the safe area's centre
  static constexpr float NoticeAboveHand = 1.15f;  // over the hand's tray, in the hand's units

  SceneKit(engine::Scene& s, const Palette& p, QIV::EngineHelpers::SoundBank* bank = nullptr);

  engine::TextRenderer& Label(const char* name, engine::Vec3 at, const std::string& text, float size,
                              engine::Color color, engine::Transform* parent = nullptr) const;
  // A sliced panel of the given size and colour.
  engine::SpriteRenderer& Panel(engine::GameObject& on, engine::Vec2 size, engine::Color color, int layer) const;

  // Every element takes its colour from the palette, so a switch recolours the whole screen.
  static void Paint(engine::SpriteRenderer& sr, PaletteColor c, float alpha = 1);
  static void Paint(engine::SpriteRenderer& sr, PaletteSettingsUIColor c);
  static void Paint(engine::TextRenderer& t, PaletteColor c, bool outline = false);
  // A pressable bar with a label, a press puff and an action (primary: filled, else light).
  GameButton& Bar(engine::Transform& parent, const char* name, float y, const char* text, bool primary,
                  std::function<void()> action) const;
  // A group that grows in when shown and shrinks away when hidden (starts hidden).
  Puffer& GrowingSet(engine::Transform& parent, const char* name, bool fastAnimations) const;
  // A white disc, for round buttons and swatches.
  static engine::Sprite CircleSprite();

  engine::Scene& scene;
  const Palette& palette;
  engine::Sprite panel;
  QIV::EngineHelpers::SoundBank* sounds;  // the scene's sound presets; none in bare tests
};

}  // namespace game
