#include "game/scene/LostPromptScreen.h"

#include "engine/SpriteRenderer.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Translate.h"
#include "game/input/GameButton.h"
#include "game/lose/GameLoseManager.h"
#include "game/motion/Puffer.h"
#include "game/scene/GameLayout.h"
#include "game/screens/ScreenTags.h"
#include "sdk/enginehelpers/SoundBank.h"

namespace game {

namespace {
constexpr float kTwoLineBar = 1.55f;
}  // namespace

LostPromptScreen::Built LostPromptScreen::Build(const SceneKit& kit, GameLoseManager& lose, bool fastAnimations) {
  const Palette& pal = kit.palette;
  engine::GameObject& lost = kit.scene.CreateObject("OutOfRoom");
  lost.transform().localPosition = {0, SceneKit::MessageY, 0};
  SceneKit::Paint(kit.Panel(kit.scene.CreateObject("Panel", &lost.transform()), {6.4f, 4.8f}, pal.UIBackground, 9),
                  PaletteSettingsUIColor::UIBackground);
  SceneKit::Paint(kit.Label("Text", {0, 1.5f, 0}, engine::tr("<b>Out of room!</b>"), 0.7f, pal.Primary, &lost.transform()),
                  PaletteColor::Primary);

  Built built;
  Puffer& withContinue = kit.GrowingSet(lost.transform(), "ContinuableEndUI", fastAnimations);
  built.continueButton = &kit.Bar(withContinue.transform(), "ContinueButton", 0.25f,
                              engine::tr("<b>Continue</b>\n<size=55%>watch an ad</size>"), true, [&lose] { lose.PressContinue(); });
  // Two lines: a taller bar than the kit's one-line ones, so the label keeps clear of its edges.
  engine::GameObject& continueBar = built.continueButton->gameObject();
  if (auto* sr = continueBar.GetComponent<engine::SpriteRenderer>()) sr->size.y = kTwoLineBar;
  if (auto* box = continueBar.GetComponent<engine::BoxCollider2D>()) box->size.y = kTwoLineBar;
  kit.Bar(withContinue.transform(), "RetryButton", -1.25f, engine::tr("Retry"), false, [&lose] { lose.PressRetry(); });
  Puffer& retryOnly = kit.GrowingSet(lost.transform(), "NonContinuableEndUI", fastAnimations);
  built.retryButton = &kit.Bar(retryOnly.transform(), "RetryButton", -0.5f, engine::tr("<b>Retry</b>"), true,
                           [&lose] { lose.PressRetry(); });

  // The bar's Undo takes no presses under the prompt, so the prompt carries its own; the power-ups
  // give it its action and show it while an undo would act.
  built.undoButton = &kit.Bar(lost.transform(), "UndoButton", -3.1f, engine::tr("Undo last move"), false, nullptr);
  built.undoButton->gameObject().SetActive(false);
  GameLayout::CentreOnSafeArea(lost, SceneKit::MessageAboveCentre);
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
