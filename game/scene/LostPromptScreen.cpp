#include "game/scene/LostPromptScreen.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "game/input/GameButton.h"
#include "game/lose/GameLoseManager.h"
#include "game/motion/Puffer.h"
#include "game/screens/ScreenTags.h"
#include "sdk/enginehelpers/SoundBank.h"

namespace game {

namespace {

// A pressable bar with a label, a press puff and an action.
GameButton& Bar(const SceneKit& kit, engine::Transform& parent, const char* name, float y, const char* text,
                bool primary, std::function<void()> action) {
  const Palette& pal = kit.palette;
  engine::GameObject& o = kit.scene.CreateObject(name, &parent);
  o.transform().localPosition = {0, y, 0};
  o.AddComponent<engine::BoxCollider2D>(engine::Vec2{3.8f, 1.2f});
  SceneKit::Paint(kit.Panel(o, {3.8f, 1.2f}, primary ? pal.Primary : pal.UIBackground, 10),
                  primary ? PaletteColor::Primary : PaletteColor::Background);
  auto& label = kit.Label("Label", {0, 0, 0}, text, 0.52f, primary ? pal.UIBackground : pal.Primary, &o.transform());
  label.sortingOrder = 1;
  SceneKit::Paint(label, primary ? PaletteColor::Secondary : PaletteColor::Primary);
  auto& puffer = o.AddComponent<Puffer>();
  puffer.defaultScale = 1;
  puffer.puffScale = 0.92f;
  auto& button = o.AddComponent<GameButton>();
  button.puffer = &puffer;
  button.pressButton = std::move(action);
  return button;
}

// A group of buttons that grows in when shown and shrinks away when hidden.
Puffer& ButtonSet(const SceneKit& kit, engine::Transform& parent, const char* name, bool fast) {
  engine::GameObject& o = kit.scene.CreateObject(name, &parent);
  o.transform().localScale = {0, 0, 0};
  auto& puffer = o.AddComponent<Puffer>();
  puffer.defaultScale = 0;
  puffer.puffScale = 1;
  if (fast) puffer.puffInDuration = puffer.puffOutDuration = 0.02f;
  return puffer;
}

}  // namespace

LostPromptScreen::Built LostPromptScreen::Build(const SceneKit& kit, GameLoseManager& lose, bool fastAnimations) {
  const Palette& pal = kit.palette;
  engine::GameObject& lost = kit.scene.CreateObject("OutOfRoom");
  lost.transform().localPosition = {0, SceneKit::MessageY, 0};
  SceneKit::Paint(kit.Panel(kit.scene.CreateObject("Panel", &lost.transform()), {6.4f, 4.8f}, pal.UIBackground, 9),
                  PaletteSettingsUIColor::UIBackground);
  SceneKit::Paint(kit.Label("Text", {0, 1.5f, 0}, "<b>Out of room!</b>", 0.7f, pal.Primary, &lost.transform()),
                  PaletteColor::Primary);

  Built built;
  Puffer& withContinue = ButtonSet(kit, lost.transform(), "ContinuableEndUI", fastAnimations);
  built.continueButton = &Bar(kit, withContinue.transform(), "ContinueButton", 0.05f,
                              "<b>Continue</b>\n<size=55%>watch an ad</size>", true, [&lose] { lose.PressContinue(); });
  Bar(kit, withContinue.transform(), "RetryButton", -1.25f, "Retry", false, [&lose] { lose.PressRetry(); });
  Puffer& retryOnly = ButtonSet(kit, lost.transform(), "NonContinuableEndUI", fastAnimations);
  built.retryButton = &Bar(kit, retryOnly.transform(), "RetryButton", -0.5f, "<b>Retry</b>", true,
                           [&lose] { lose.PressRetry(); });

  auto& screen = lost.AddComponent<engine::Overlay>();
  screen.screenName = "OutOfRoom";
  screen.tags = ScreenTags::GameLost;
  screen.coverSize = {6.4f, 4.8f};
  lost.SetActive(false);
  lose.gameOverPromptUI = &lost;
  lose.continuableEndUI = &withContinue;
  lose.nonContinuableEndUI = &retryOnly;
  if (fastAnimations) lose.buttonsDelay = 0.05f;
  if (kit.sounds) lose.gameOverSound = &kit.sounds->Group("gameOver");
  built.screen = &screen;
  return built;
}

}  // namespace game
