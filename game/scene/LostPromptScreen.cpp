#include "game/scene/LostPromptScreen.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "game/input/GameButton.h"
#include "game/lose/GameLoseManager.h"
#include "game/motion/Puffer.h"
#include "game/screens/ScreenTags.h"
#include "sdk/enginehelpers/SoundBank.h"

namespace game {

LostPromptScreen::Built LostPromptScreen::Build(const SceneKit& kit, GameLoseManager& lose) {
  const Palette& pal = kit.palette;
  engine::GameObject& lost = kit.scene.CreateObject("OutOfRoom");
  lost.transform().localPosition = {0, SceneKit::MessageY, 0};
  SceneKit::Paint(kit.Panel(kit.scene.CreateObject("Panel", &lost.transform()), {6.4f, 4.2f}, pal.UIBackground, 9),
                  PaletteSettingsUIColor::UIBackground);
  SceneKit::Paint(kit.Label("Text", {0, 1.0f, 0}, "<b>Out of room!</b>", 0.7f, pal.Primary, &lost.transform()),
                  PaletteColor::Primary);

  engine::GameObject& retry = kit.scene.CreateObject("RetryButton", &lost.transform());
  retry.transform().localPosition = {0, -0.8f, 0};
  retry.AddComponent<engine::BoxCollider2D>(engine::Vec2{3.4f, 1.2f});
  SceneKit::Paint(kit.Panel(retry, {3.4f, 1.2f}, pal.Primary, 10), PaletteColor::Primary);
  auto& label = kit.Label("Label", {0, 0, 0}, "<b>Retry</b>", 0.55f, pal.UIBackground, &retry.transform());
  label.sortingOrder = 1;
  SceneKit::Paint(label, PaletteColor::Secondary);
  auto& puffer = retry.AddComponent<Puffer>();
  puffer.defaultScale = 1;
  puffer.puffScale = 0.92f;
  auto& button = retry.AddComponent<GameButton>();
  button.puffer = &puffer;
  button.pressButton = [&lose] { lose.PressRetry(); };

  auto& screen = lost.AddComponent<engine::Overlay>();
  screen.screenName = "OutOfRoom";
  screen.tags = ScreenTags::GameLost;
  screen.coverSize = {6.4f, 4.2f};
  lost.SetActive(false);
  lose.gameOverPromptUI = &lost;
  if (kit.sounds) lose.gameOverSound = &kit.sounds->Group("gameOver");
  return {&screen, &button};
}

}  // namespace game
