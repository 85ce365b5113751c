#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Collider2D.h"
#include "engine/DrawList.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/SoftwareRasterizer.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "game/input/GameButton.h"
#include "game/menus/MenuManager.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/progression/StreakManager.h"
#include "game/palette/PaletteManager.h"
#include "game/settings/SettingsManager.h"
#include "game/settings/SettingsPanel.h"
#include "game/settings/ToggleSlider.h"
#include "game/palette/PaletteSetterSR.h"
#include "game/text/CustomFontDisplay.h"
#include "sdk/popups/PopupManager.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

class SettingsPanelTest : public HeadlessGame {
 protected:
  // The game's text faces, as the program loads them (the panel's version line is baked from one).
  void SetUp() override {
    HeadlessGame::SetUp();
    engine::Fonts::SetDefaults(engine::Fonts::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                               engine::Fonts::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
  }
  // Taps the panel's object of that name where it is now (the panel is fitted to the screen).
  void TapObject(const char* name) {
    const engine::GameObject* o = scene->Find(name);
    ASSERT_NE(o, nullptr) << name;
    Tap(o->transform().position().XY());
  }
  engine::Color TrayColor() const {
    const engine::GameObject* tray = scene->Find("Tray");
    const auto* sprite = tray ? tray->GetComponent<engine::SpriteRenderer>() : nullptr;
    EXPECT_NE(sprite, nullptr);
    return sprite ? sprite->color : engine::Color{};
  }
};

TEST_F(SettingsPanelTest, ThePanelSwitchesPaletteSoundAndHapticsAndTheChoiceSurvivesARestart) {
  withSdk = true;  // the popups, for the rules
  StartScene();
  const size_t handBefore = HandIcons().size();
  Tap(play->settingsButton->transform().position().XY());  // the gear
  Step(30);
  ASSERT_TRUE(play->settingsPanel->IsOpen());
  EXPECT_TRUE(MenuManager::InMenu());
  Shot("settings-open");
  const auto* version = scene->Find("Version");
  ASSERT_NE(version, nullptr);
  const auto* versionText = version->GetComponent<CustomFontDisplay>();
  ASSERT_NE(versionText, nullptr);
  EXPECT_GT(versionText->ShownCount(), 3);

  const auto& night = Palette::Builtin()[1];
  TapObject("Swatch1");  // the night swatch
  Step(20);
  EXPECT_EQ(SettingsManager::PaletteIndex(), 1);
  EXPECT_EQ(scene->camera().backgroundColor, night.Background);
  EXPECT_EQ(TrayColor(), night.UISecondary);
  EXPECT_EQ(scene->Find("LevelTitle")->GetComponent<engine::TextRenderer>()->color, night.Primary);
  Shot("settings-night");

  TapObject("SoundToggle");
  TapObject("HapticsToggle");
  EXPECT_FALSE(QIV::Saving::QIVSave::LoadBool(SettingsManager::SoundSaveKey, true));
  EXPECT_FALSE(QIV::Saving::QIVSave::LoadBool(SettingsManager::HapticsSaveKey, true));

  TapObject("HowToPlay");  // the rules popup, over the panel
  Step(40);
  ASSERT_TRUE(QIV::Popups::PopupManager::InPopup());
  EXPECT_EQ(QIV::Popups::PopupManager::Main()->CurrentPopup()->name, "HowToPlay");
  Shot("settings-rules");
  QIV::Popups::PopupManager::Main()->ClickPopupButton(0);  // Got it
  Step(40);
  EXPECT_TRUE(play->settingsPanel->IsOpen()) << "back on the panel";

  TapObject("Close");  // done
  Step(40);
  EXPECT_FALSE(play->settingsPanel->IsOpen());
  EXPECT_FALSE(MenuManager::InMenu());
  EXPECT_FALSE(scene->Find("SettingsPanel")->activeSelf());
  EXPECT_EQ(HandIcons().size(), handBefore);  // nothing under the panel was taken
  Shot("night-board");

  RestartScene();
  EXPECT_EQ(SettingsManager::PaletteIndex(), 1);
  EXPECT_EQ(scene->camera().backgroundColor, night.Background);
  EXPECT_EQ(TrayColor(), night.UISecondary);
  EXPECT_FALSE(play->settingsManager->SoundEnabled);
}

TEST_F(SettingsPanelTest, TheSunsetPaletteShowsItsGradientAndTheOthersHideIt) {
  StartScene();
  // Opened and switched by direct calls: this test is about the background, not about where the
  // controls lie.
  play->settingsPanel->Open();
  Step(30);
  play->settingsManager->PressPaletteButton(3);
  Step(2);
  EXPECT_TRUE(scene->Find("GradientBackground")->activeSelf());
  play->settingsPanel->Close();
  Step(40);
  Shot("sunset-board");
  play->settingsManager->PressPaletteButton(2);
  // Read before another frame runs, so the press itself has to hide the gradient.
  EXPECT_FALSE(scene->Find("GradientBackground")->activeSelf());
  Step(2);
  Shot("paper-board");
}

TEST_F(SettingsPanelTest, ResetLevelGivesUpTheBoardAndTheStreakAndIsOfferedOnlyInPlay) {
  // Past the first levels, where a win with one match earns no capsule.
  QIV::Saving::QIVSave::SaveInt(LevelProgressionManager::CURRENT_LEVEL_KEY, 4);
  StartScene();
  BuildFlatBoard(3, 1, 1);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlayIcon(0));
  ASSERT_TRUE(MenuManager::InGameWin());
  play->settingsPanel->Open();  // over the won level: no reset, the claim and next level come first
  Step(30);
  EXPECT_FALSE(play->settingsPanel->resetLevel->activeSelf());
  play->menuManager->Button_SettingsResetLevel();  // a stale press changes nothing
  EXPECT_TRUE(MenuManager::InGameWin());
  play->settingsPanel->Close();
  Step(30);
  PressNextLevel();
  Settle();
  ASSERT_EQ(StreakManager::DailyStreak(), 1);
  const int32_t level = LevelProgressionManager::CurrentLevel();

  BuildFlatBoard(3, 2, 2);
  ASSERT_TRUE(PlayIcon(0));
  Step(30);
  Tap(play->settingsButton->transform().position().XY());  // the gear
  Step(30);
  ASSERT_TRUE(play->settingsPanel->resetLevel->activeSelf());
  TapObject("ResetLevel");
  Step(60);
  EXPECT_FALSE(play->settingsPanel->IsOpen());
  EXPECT_FALSE(MenuManager::InMenu());
  EXPECT_TRUE(HandIcons().empty());
  EXPECT_EQ(StreakManager::DailyStreak(), 0);
  EXPECT_EQ(LevelProgressionManager::CurrentLevel(), level);  // the same level, a fresh board
  EXPECT_FALSE(builder().BoardDisplay().empty());
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// On reads as on in every palette (the accent, against muted greys for off), and a switch turned
// off and on again looks exactly like one never touched.
TEST_F(SettingsPanelTest, TwoSwitchesInOneStateLookAlikeAndOnIsTheAccent) {
  StartScene();
  Tap(play->settingsButton->transform().position().XY());
  Step(30);
  ASSERT_TRUE(play->settingsPanel->IsOpen());
  ToggleSlider& sound = *play->settingsManager->soundToggle;
  ToggleSlider& haptics = *play->settingsManager->hapticToggle;
  TapObject("SoundToggle");  // sound off
  Step(40);
  TapObject("SoundToggle");  // and on again
  Step(40);
  ASSERT_TRUE(play->settingsManager->SoundEnabled);
  for (int palette = 0; palette < 4; ++palette) {
    SCOPED_TRACE("palette " + std::to_string(palette));
    play->settingsManager->PressPaletteButton(palette);
    Step(2);
    const Palette& p = PaletteManager::CurrentPalette();
    EXPECT_EQ(sound.backdrop->sr->color, p.Accent);
    EXPECT_EQ(haptics.backdrop->sr->color, p.Accent);
    EXPECT_EQ(sound.knobAccent->sr->color, haptics.knobAccent->sr->color);
  }
  EXPECT_EQ(sound.knobAccent->sr->transform().lossyScale().x, haptics.knobAccent->sr->transform().lossyScale().x)
      << "the same knob size";
  TapObject("HapticsToggle");  // haptics off
  Step(40);
  EXPECT_EQ(haptics.backdrop->sr->color, PaletteManager::CurrentPalette().LightGray);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The open panel stands above the bottom bar on a phone, a tall and a short window: its lower edge
// never cuts across the bar's buttons.
TEST_F(SettingsPanelTest, TheOpenPanelStandsAboveTheBottomBar) {
  const struct {
    int w, h;
  } screens[] = {{540, 960}, {390, 844}, {300, 900}, {1280, 400}, {1920, 1080}};
  for (const auto& sc : screens) {
    SCOPED_TRACE(std::to_string(sc.w) + " x " + std::to_string(sc.h));
    TearDown();
    SetUp();
    scene = std::make_unique<engine::Scene>();
    scene->screen().Set(sc.w, sc.h, 96);
    StartScene();
    Tap(play->settingsButton->transform().position().XY());
    Step(30);
    ASSERT_TRUE(play->settingsPanel->IsOpen());
    const engine::Transform& panel = play->settingsPanel->transform();
    const float lowerEdge = panel.position().y - SettingsPanel::ReachBelow * panel.lossyScale().y;
    const engine::Rect undo = play->scene.Find("UndoButton")->GetComponent<engine::BoxCollider2D>()->WorldBounds();
    EXPECT_GE(lowerEdge, undo.y + undo.height - 0.05f) << "clear of the bar's buttons";
  }
}

}  // namespace
}  // namespace game::testing
