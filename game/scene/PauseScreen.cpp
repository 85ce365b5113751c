#include "game/scene/PauseScreen.h"

#include "engine/GameObject.h"
#include "engine/Overlay.h"
#include "game/menus/PauseMenu.h"
#include "game/scene/GameLayout.h"
#include "game/screens/ScreenTags.h"

namespace game {

PauseMenu& PauseScreen::Build(const SceneKit& kit) {
  auto& label = kit.Label("Paused", {0, SceneKit::MessageY, 0},
                          "<b>Paused</b>\n<size=60%>click to go on, Escape to quit</size>", 0.8f, kit.palette.Primary);
  label.outlineWidth = 0.05f;
  label.outlineColor = kit.palette.Background;
  SceneKit::Paint(label, PaletteColor::Primary, true);
  label.sortingLayer = 20;
  GameLayout::CentreOnSafeArea(label.gameObject(), SceneKit::MessageAboveCentre);
  auto& screen = label.gameObject().AddComponent<engine::Overlay>();
  screen.screenName = "Paused";
  screen.tags = ScreenTags::Pause;
  label.gameObject().SetActive(false);
  auto& pause = kit.scene.CreateObject("Pause").AddComponent<PauseMenu>();
  pause.screen = &screen;
  return pause;
}

}  // namespace game
