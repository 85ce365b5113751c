#include "game/scene/LevelCompleteScreen.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "game/input/GameButton.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/motion/Puffer.h"
#include "game/screens/ScreenTags.h"
#include "game/text/CounterText.h"
#include "sdk/enginehelpers/SoundBank.h"

namespace game {

namespace {

GameButton& EndButton(const SceneKit& kit, engine::Transform& parent, const char* name, float y, const char* text,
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

Puffer& EndSet(const SceneKit& kit, engine::Transform& parent, const char* name, bool fast) {
  engine::GameObject& o = kit.scene.CreateObject(name, &parent);
  o.transform().localScale = {0, 0, 0};
  auto& puffer = o.AddComponent<Puffer>();
  puffer.defaultScale = 0;
  puffer.puffScale = 1;
  if (fast) puffer.puffInDuration = puffer.puffOutDuration = 0.02f;
  return puffer;
}

}  // namespace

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
  kit.Panel(veil, {60, 60}, veilColor, 8);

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
  SceneKit::Paint(kit.Panel(panel, {6.0f, 4.4f}, pal.UIBackground, 9), PaletteSettingsUIColor::UIBackground);
  auto& count = kit.Label("MatchTotal", {0, 1.3f, 0}, "0 matches", 0.62f, pal.Primary, &panel.transform());
  SceneKit::Paint(count, PaletteColor::Primary);
  auto& counter = count.gameObject().AddComponent<CounterText>();
  counter.textbox = &count;
  counter.SetReplacementString("% matches");
  if (fastAnimations) counter.duration = 0.02f;

  Puffer& won = EndSet(kit, panel.transform(), "WonButtons", fastAnimations);
  // Once: the first press leaves the won state, so a second one finds nothing to do.
  EndButton(kit, won.transform(), "NextLevelButton", -0.6f, "<b>Next Level</b>", true, [&menu] {
    if (MenuManager::InGameWin()) menu.LoadNewLevel();
  });
  // A loss shown here: Retry is the lose manager's, then the menu closes.
  const auto retry = [&menu, &lose] {
    if (!MenuManager::InGameLose()) return;
    lose.PressRetry();
    menu.PressGameOverRetry();
  };
  Puffer& withContinue = EndSet(kit, panel.transform(), "ContinueAvailable", fastAnimations);
  EndButton(kit, withContinue.transform(), "ContinueButton", -0.2f, "<b>Continue</b>\n<size=55%>watch an ad</size>",
            true, [&lose] { lose.PressContinue(); });
  EndButton(kit, withContinue.transform(), "RetryButton", -1.5f, "Retry", false, retry);
  Puffer& retryOnly = EndSet(kit, panel.transform(), "ContinueUnavailable", fastAnimations);
  EndButton(kit, retryOnly.transform(), "RetryButton", -0.6f, "<b>Retry</b>", true, retry);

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
