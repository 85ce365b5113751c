#include "game/scene/LevelCompleteScreen.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "game/input/GameButton.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/motion/Puffer.h"
#include "game/scene/GameLayout.h"
#include "game/screens/ScreenTags.h"
#include "game/text/CounterText.h"
#include "sdk/enginehelpers/SoundBank.h"

namespace game {

engine::Overlay& LevelCompleteScreen::Build(const SceneKit& kit, MenuManager& menu, GameLoseManager& lose,
                                            bool fastAnimations) {
  const Palette& pal = kit.palette;
  engine::GameObject& root = kit.scene.CreateObject("LevelComplete");
  root.transform().localPosition = {0, SceneKit::MessageY, 0};

  // A veil over the board, so a lost board's tiles never run through the title and the panel.
  engine::GameObject& veil = kit.scene.CreateObject("Veil", &root.transform());
  veil.transform().localPosition = {0, -SceneKit::MessageY, 0};
  engine::Color veilColor = pal.Background;
  veilColor.a = 0.88f;
  GameLayout::CoverScreen(kit.Panel(veil, {60, 60}, veilColor, 8));

  // The title shows at once; the panel with the counter and the main button comes in after it.
  auto& text = kit.Label("Title", {0, 2.6f, 0}, "", 0.75f, pal.Primary, &root.transform());
  text.outlineWidth = 0.05f;
  text.outlineColor = pal.Background;
  SceneKit::Paint(text, PaletteColor::Primary, true);
  text.sortingOrder = 100;
  auto& titlePuffer = text.gameObject().AddComponent<Puffer>();
  titlePuffer.defaultScale = 1;

  Puffer& panelPuffer = kit.GrowingSet(root.transform(), "LevelEndPanel", fastAnimations);
  engine::GameObject& panel = panelPuffer.gameObject();
  panel.transform().localPosition = {0, -0.8f, 0};
  SceneKit::Paint(kit.Panel(panel, {6.0f, 4.4f}, pal.UIBackground, 9), PaletteSettingsUIColor::UIBackground);
  auto& count = kit.Label("MatchTotal", {0, 1.3f, 0}, "0 matches", 0.62f, pal.Primary, &panel.transform());
  SceneKit::Paint(count, PaletteColor::Primary);
  auto& counter = count.gameObject().AddComponent<CounterText>();
  counter.textbox = &count;
  counter.SetReplacementString("% matches");
  if (fastAnimations) counter.duration = 0.02f;

  Puffer& won = kit.GrowingSet(panel.transform(), "WonButtons", fastAnimations);
  // Once: the first press leaves the won state, so a second one finds nothing to do.
  kit.Bar(won.transform(), "NextLevelButton", -0.6f, "<b>Next Level</b>", true, [&menu] {
    if (MenuManager::InGameWin()) menu.LoadNewLevel();
  });
  // A loss shown here: Retry is the lose manager's, then the menu closes.
  const auto retry = [&menu, &lose] {
    if (!MenuManager::InGameLose()) return;
    lose.PressRetry();
    menu.PressGameOverRetry();
  };
  Puffer& withContinue = kit.GrowingSet(panel.transform(), "ContinueAvailable", fastAnimations);
  kit.Bar(withContinue.transform(), "ContinueButton", -0.2f, "<b>Continue</b>\n<size=55%>watch an ad</size>",
            true, [&lose] { lose.PressContinue(); });
  kit.Bar(withContinue.transform(), "RetryButton", -1.5f, "Retry", false, retry);
  Puffer& retryOnly = kit.GrowingSet(panel.transform(), "ContinueUnavailable", fastAnimations);
  kit.Bar(retryOnly.transform(), "RetryButton", -0.6f, "<b>Retry</b>", true, retry);

  GameLayout::CentreOnSafeArea(root, SceneKit::MessageAboveCentre);
  auto& screen = root.AddComponent<engine::Overlay>();
  screen.screenName = "LevelComplete";
  screen.tags = ScreenTags::Menu;
  root.SetActive(false);

  menu.levelCompleteScreen = &screen;
  menu.titleText = &text;
  menu.titlePuffer = &titlePuffer;
  menu.matchTotalText = &counter;
  menu.levelEndPanel = &panelPuffer;
  menu.wonButtons = &won;
  menu.gameLoseContinueAvailablePuffer = &withContinue;
  menu.gameLoseContinueUnavailablePuffer = &retryOnly;
  menu.continueReady = [&lose] { return lose.ContinueRewardedAdReady(); };
  lose.displayLevelLost = [&menu] { menu.DisplayLevelLost(false); };
  lose.pressGameOverButton = [&menu] { menu.PressGameOverButton(); };
  lose.pressGameOverRetry = [&menu] { menu.PressGameOverRetry(); };
  if (fastAnimations) menu.levelCompleteSeconds = 0.05f;
  if (kit.sounds) menu.levelCompleteSound = &kit.sounds->Group("levelComplete");
  return screen;
}

}  // namespace game
