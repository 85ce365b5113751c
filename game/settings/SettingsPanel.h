#pragma once
// The settings panel: sound and haptics switches, the four palette swatches with their check mark
// and a sliding selection box, the rules and legal buttons, and a close button. It slides in over
// the board and out again; while it is open it is the top screen on the stack (a menu, in the
// Settings state), so play input stands still and only the panel's buttons answer.
//
// Build() makes the whole panel, hidden, under its own root, and wires the settings manager's
// toggles, palette items and press handlers to it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Fonts.h"
#include "engine/Sprite.h"

namespace QIV::EngineHelpers {
class SoundBank;
class SoundGroup;
}  // namespace QIV::EngineHelpers

namespace engine {
class Scene;
}

namespace game {

class CustomFont;
class Mover;
class SpriteFader;
class TextAnimator;
class SettingsManager;
class SelectionSlider;

class SettingsPanel : public engine::Component {
 public:
  SettingsPanel() { SetReceivesFrameCalls(false); }
  // The panel's size in world units at scale 1, and how far its lowest edge lies below its root.
  static constexpr float Width = 7.6f;
  static constexpr float Height = 12.9f;
  static constexpr float ReachBelow = 7.0f;
  struct Art {
    engine::Sprite panel;   // white rounded rectangle, sliced
    engine::Sprite circle;  // white disc
    engine::FontId iconFont = 0;
    std::shared_ptr<const CustomFont> digits;  // the version line; none: no line
  };
  static SettingsPanel& Build(engine::Scene& scene, SettingsManager& settings, const Art& art,
                              QIV::EngineHelpers::SoundBank* sounds);

  void Open();
  void Close();
  // A short line typed in at the panel's foot, erased after a while.
  void ShowNote(const std::string& text);
  bool IsOpen() const { return _open; }
  // Told when the panel has opened or closed.
  std::function<void(bool)> onOpenChanged;
  // The reset-level button: asked at each opening whether it shows, told when pressed (after the
  // panel has started to close).
  std::function<bool()> resetLevelAllowed;
  std::function<void()> onResetLevel;
  std::function<void()> onStatistics;  // opens the statistics in the panel's place
  engine::GameObject* resetLevel = nullptr;
  // Buttons outside the panel that still take presses while it is open.
  std::vector<const engine::GameObject*> passThrough;

  SettingsManager* settings = nullptr;
  Mover* slide = nullptr;
  SpriteFader* shade = nullptr;
  TextAnimator* note = nullptr;
  SelectionSlider* paletteSlider = nullptr;
  engine::GameObject* content = nullptr;
  const QIV::EngineHelpers::SoundGroup* slideSound = nullptr;
  float hiddenY = -17;

 protected:
  void OnDestroy() override;

 private:
  engine::Routine HideWhenOut();
  engine::Routine EraseNoteLater();
  engine::RoutineHandle _noteRoutine;
  bool _open = false;
  engine::RoutineHandle _hide;
};

}  // namespace game
