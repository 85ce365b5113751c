#include "game/scene/LevelCompleteScreen.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "game/input/GameButton.h"
#include "game/menus/MenuManager.h"
#include "game/motion/Puffer.h"
#include "game/screens/ScreenTags.h"
#include "game/text/CounterText.h"
#include "sdk/enginehelpers/SoundBank.h"

namespace game {

engine::Overlay& LevelCompleteScreen::Build(const SceneKit& kit, MenuManager& menu, bool fastAnimations) {
  const Palette& pal = kit.palette;
  engine::GameObject& root = kit.scene.CreateObject("LevelComplete");
  root.transform().localPosition = {0, SceneKit::MessageY, 0};

  // The title shows at once; the panel with the counter and the main button comes in after it.
  auto& text = kit.Label("Title", {0, 2.6f, 0}, "", 0.75f, pal.Primary, &root.transform());
  text.outlineWidth = 0.05f;
  text.outlineColor = pal.Background;
  SceneKit::Paint(text, PaletteColor::Primary, true);
  text.sortingOrder = 100;
  auto& titlePuffer = text.gameObject().AddComponent<Puffer>();
  titlePuffer.defaultScale = 1;

  engine::GameObject& panel = kit.scene.CreateObject("LevelEndPanel", &root.transform());
  panel.transform().localPosition = {0, -0.8f, 0};
  panel.transform().localScale = {0, 0, 0};
  auto& panelPuffer = panel.AddComponent<Puffer>();
  panelPuffer.defaultScale = 0;
  panelPuffer.puffScale = 1;
  if (fastAnimations) panelPuffer.puffInDuration = panelPuffer.puffOutDuration = 0.02f;
  SceneKit::Paint(kit.Panel(panel, {6.0f, 3.6f}, pal.UIBackground, 9), PaletteSettingsUIColor::UIBackground);
  auto& count = kit.Label("MatchTotal", {0, 0.8f, 0}, "0 matches", 0.62f, pal.Primary, &panel.transform());
  SceneKit::Paint(count, PaletteColor::Primary);
  auto& counter = count.gameObject().AddComponent<CounterText>();
  counter.textbox = &count;
  counter.SetReplacementString("% matches");
  if (fastAnimations) counter.duration = 0.02f;

  engine::GameObject& next = kit.scene.CreateObject("NextLevelButton", &panel.transform());
  next.transform().localPosition = {0, -0.6f, 0};
  next.AddComponent<engine::BoxCollider2D>(engine::Vec2{3.8f, 1.2f});
  SceneKit::Paint(kit.Panel(next, {3.8f, 1.2f}, pal.Primary, 10), PaletteColor::Primary);
  auto& label = kit.Label("Label", {0, 0, 0}, "<b>Next Level</b>", 0.55f, pal.UIBackground, &next.transform());
  label.sortingOrder = 1;
  SceneKit::Paint(label, PaletteColor::Secondary);
  auto& nextPuffer = next.AddComponent<Puffer>();
  nextPuffer.defaultScale = 1;
  nextPuffer.puffScale = 0.92f;
  auto& button = next.AddComponent<GameButton>();
  button.puffer = &nextPuffer;
  // Once: the first press leaves the won state, so a second one finds nothing to do.
  button.pressButton = [&menu] {
    if (MenuManager::InGameWin()) menu.LoadNewLevel();
  };

  auto& screen = root.AddComponent<engine::Overlay>();
  screen.screenName = "LevelComplete";
  screen.tags = ScreenTags::Menu;
  root.SetActive(false);

  menu.levelCompleteScreen = &screen;
  menu.titleText = &text;
  menu.titlePuffer = &titlePuffer;
  menu.matchTotalText = &counter;
  menu.levelEndPanel = &panelPuffer;
  if (fastAnimations) menu.levelCompleteSeconds = 0.05f;
  if (kit.sounds) menu.levelCompleteSound = &kit.sounds->Group("levelComplete");
  return screen;
}

}  // namespace game
