#include "game/scene/PauseScreen.h"

#include "engine/GameObject.h"
#include "engine/Overlay.h"
#include "engine/Translate.h"
#include "game/menus/PauseMenu.h"
#include "game/scene/GameLayout.h"
#include "game/screens/ScreenTags.h"

namespace game {

PauseMenu& PauseScreen::Build(const SceneKit& kit) {
  auto& label = kit.Label("Paused", {0, SceneKit::MessageY, 0},
                          engine::tr("<b>Paused</b>\n<size=60%>click to go on, Escape to quit</size>"), 0.8f, kit.palette.Primary);
  label.outlineWidth = 0.05f;
  label.outlineColor = kit.palette.Background;
  SceneKit::Paint(label, PaletteColor::Primary, true);
  label.sortingLayer = 20;
  label.sortingOrder = 2;
  // On a panel of the palette's interface colours with a veil over the board, so it reads in every
  // palette instead of standing over the tiles.
  engine::GameObject& veil = kit.scene.CreateObject("PauseVeil", &label.transform());
  auto& veilSr = kit.Panel(veil, {60, 60}, kit.palette.Background, 20);
  SceneKit::Paint(veilSr, PaletteColor::Background, 0.7f);
  GameLayout::CoverScreen(veilSr);
  engine::GameObject& panel = kit.scene.CreateObject("PausePanel", &label.transform());
  panel.transform().localPosition = {0, -0.1f, 0};
  auto& panelSr = kit.Panel(panel, {7.4f, 2.6f}, kit.palette.UIBackground, 20);
  panelSr.sortingOrder = 1;
  SceneKit::Paint(panelSr, PaletteSettingsUIColor::UIBackground);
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
