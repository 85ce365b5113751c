#include "game/scene/LevelCompleteScreen.h"

#include "engine/GameObject.h"
#include "game/menus/MenuManager.h"
#include "game/motion/Puffer.h"
#include "game/screens/ScreenTags.h"
#include "sdk/enginehelpers/SoundBank.h"

namespace game {

engine::Overlay& LevelCompleteScreen::Build(const SceneKit& kit, MenuManager& menu, bool fastAnimations) {
  auto& text = kit.Label("LevelComplete", {0, SceneKit::MessageY, 0}, "", 0.9f, kit.palette.Primary);
  text.outlineWidth = 0.05f;
  text.outlineColor = kit.palette.Background;
  SceneKit::Paint(text, PaletteColor::Primary, true);
  text.sortingOrder = 100;
  auto& puffer = text.gameObject().AddComponent<Puffer>();
  puffer.defaultScale = 1;
  auto& screen = text.gameObject().AddComponent<engine::Overlay>();
  screen.screenName = "LevelComplete";
  screen.tags = ScreenTags::Menu;
  text.gameObject().SetActive(false);

  menu.levelCompleteScreen = &screen;
  menu.titleText = &text;
  menu.titlePuffer = &puffer;
  if (fastAnimations) menu.levelCompleteSeconds = 0.05f;
  if (kit.sounds) menu.levelCompleteSound = &kit.sounds->Group("levelComplete");
  return screen;
}

}  // namespace game
