#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "game/palette/PaletteManager.h"
#include "game/palette/PaletteSetterSR.h"
#include "game/palette/PaletteSetterText.h"
#include "game/settings/SettingsManager.h"
#include "sdk/enginehelpers/Haptics.h"
#include "sdk/enginehelpers/SoundManager.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace game {
namespace {

using QIV::Helpers::QIVAnalytics;
using QIV::Saving::QIVSave;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
    QIVAnalytics::Reset();
    PaletteManager::Reset();
    SettingsManager::Reset();
    QIV::EngineHelpers::SoundManager::Reset();
    QIV::EngineHelpers::Haptics::Reset();
  }
  void TearDown() override {
    PaletteManager::Reset();
    QIV::EngineHelpers::SoundManager::Reset();
    QIV::EngineHelpers::Haptics::Reset();
  }
  // A fresh scene, as after a restart (the store is kept).
  SettingsManager& Start() {
    scene = std::make_unique<engine::Scene>();
    GameObject& systems = scene->CreateObject("Systems");
    manager = &systems.AddComponent<PaletteManager>();
    manager->arManager = [this] { ++refits; };
    systems.AddComponent<QIV::EngineHelpers::SoundManager>();
    auto& settings = systems.AddComponent<SettingsManager>();
    settings.paletteManager = manager;
    for (auto& item : settings.paletteItems) item.enabledCheckmark = &scene->CreateObject("check");
    scene->Frame(1.0 / 60);
    return settings;
  }
  using GameObject = engine::GameObject;
  std::unique_ptr<engine::Scene> scene;
  PaletteManager* manager = nullptr;
  int refits = 0;
};

TEST_F(SettingsTest, FirstPaletteComesFromTheTagAndStoredOnesWrapIntoRange) {
  struct Case {
    const char* tag;
    // Empty means that nothing is stored, which leaves the choice to the tag.
    std::optional<int> stored;
    int applied;
  };
  // The number in a tag is one above the palette index: cp02 gives 1. The form cp3 is not
  // recognised and gives 0, and a stored 0 beats cp03. Stored numbers wrap over four palettes,
  // negative ones upwards: 5 gives 1, -1 gives 3, INT_MIN gives 0 and INT_MAX gives 3.
  for (const Case c : {Case{"", {}, 0}, Case{",ad01,cp02,", {}, 1}, Case{",cp03,", {}, 2}, Case{",cp04,", {}, 3},
                       Case{",cp3,", {}, 0}, Case{",cp03,", 0, 0}, Case{"", 5, 1}, Case{"", -1, 3}, Case{"", INT_MIN, 0},
                       Case{"", INT_MAX, 3}}) {
    // A start saves the palette it applied, so without a new store the next case would find that
    // value and ignore its tag.
    SetUp();
    QIVAnalytics::Shared().Data.qivTestTag = c.tag;
    if (c.stored) QIVSave::SaveInt(SettingsManager::PaletteKey, *c.stored);
    // What the window's first frame shows, before any settings manager exists, is the same palette.
    EXPECT_EQ(SettingsManager::StoredPalette().Background, Palette::Builtin()[static_cast<size_t>(c.applied)].Background)
        << c.tag << " " << c.stored.value_or(99);
    SettingsManager& settings = Start();
    EXPECT_EQ(SettingsManager::PaletteIndex(), c.applied) << c.tag << " " << c.stored.value_or(99);
    // The fallback -7 is no palette index, so a missing key can't pass for a saved one.
    EXPECT_EQ(QIVSave::LoadInt(SettingsManager::PaletteKey, -7), c.applied) << c.tag;
    EXPECT_EQ(scene->camera().backgroundColor, Palette::Builtin()[static_cast<size_t>(c.applied)].Background);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(settings.paletteItems[i].enabledCheckmark->activeSelf(), static_cast<int>(i) == c.applied);
    }
  }
}

TEST_F(SettingsTest, ATagChosenPaletteOutlivesTheTag) {
  QIVAnalytics::Shared().Data.qivTestTag = ",cp03,";
  Start();
  // With the tag gone, index 2 can only come from what the first start stored.
  QIVAnalytics::Shared().Data.qivTestTag = "";
  Start();
  EXPECT_EQ(SettingsManager::PaletteIndex(), 2);
}

TEST_F(SettingsTest, APaletteButtonRecoloursEverythingOnceAndBadIndicesAreIgnored) {
  SettingsManager& settings = Start();
  auto& sr = scene->CreateObject("sprite").AddComponent<engine::SpriteRenderer>();
  auto& srSetter = sr.gameObject().AddComponent<PaletteSetterSR>();
  srSetter.sr = &sr;
  srSetter.paletteColor = PaletteColor::Accent;
  auto& text = scene->CreateObject("text").AddComponent<engine::TextRenderer>();
  auto& textSetter = text.gameObject().AddComponent<PaletteSetterText>();
  textSetter.text = &text;
  textSetter.paletteColor = PaletteColor::Primary;
  // The setter's own alpha replaces the palette's: the text takes red, green and blue from the
  // palette and stays at 0.5.
  textSetter.defaultAlpha = 0.5f;
  scene->Frame(1.0 / 60);
  EXPECT_EQ(sr.color, Palette::Builtin()[0].Accent);
  // Drops whatever the start itself counted, so the total below belongs to the four presses.
  refits = 0;
  // Palette 0 is already showing, so it comes last; that way each press is a real change.
  for (int i : {1, 2, 3, 0}) {
    settings.PressPaletteButton(i);
    const Palette& p = Palette::Builtin()[static_cast<size_t>(i)];
    // No frame runs between press and check: colours must change within the press.
    EXPECT_EQ(sr.color, p.Accent) << i;
    EXPECT_EQ(text.color, (engine::Color{p.Primary.r, p.Primary.g, p.Primary.b, 0.5f})) << i;
    EXPECT_EQ(scene->camera().backgroundColor, p.Background) << i;
  }
  EXPECT_EQ(refits, 4);
  EXPECT_EQ(QIVAnalytics::Shared().SentCount("cChangePalette"), 4);
  settings.PressPaletteButton(2);
  // Capture begins after the valid press, so the two warnings belong to the bad ones. Unlike
  // stored numbers, button indices do not wrap: 4 and -1 leave palette 2 in place.
  engine::LogCapture log;
  settings.PressPaletteButton(4);
  settings.PressPaletteButton(-1);
  EXPECT_EQ(SettingsManager::PaletteIndex(), 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
  Start();
  EXPECT_EQ(SettingsManager::PaletteIndex(), 2);  // the choice survives a restart
}

TEST_F(SettingsTest, SoundAndHapticSwitchesAreSavedAndReachTheirManagers) {
  SettingsManager& settings = Start();
  EXPECT_TRUE(QIV::EngineHelpers::SoundManager::SoundEnabled());
  settings.PressSoundButton();
  settings.PressHapticsButton();
  EXPECT_FALSE(QIV::EngineHelpers::SoundManager::SoundEnabled());
  EXPECT_FALSE(QIV::EngineHelpers::Haptics::Enabled());
  EXPECT_FALSE(QIVSave::LoadBool(SettingsManager::SoundSaveKey, true));
  EXPECT_FALSE(QIVSave::LoadBool(SettingsManager::HapticsSaveKey, true));
  // Turns the static switch back on by hand, so finding it off after the next start shows that the
  // saved value was applied.
  QIV::EngineHelpers::Haptics::SetEnabled(true);
  SettingsManager& again = Start();
  EXPECT_FALSE(again.SoundEnabled);
  EXPECT_FALSE(QIV::EngineHelpers::Haptics::Enabled());
  again.PressSoundButton();
  EXPECT_TRUE(QIV::EngineHelpers::SoundManager::SoundEnabled());
  // Sound was pressed twice, once on each side of the restart, yet this event may be counted only
  // once.
  EXPECT_EQ(QIVAnalytics::Shared().SentCount("cToggleSoundFst"), 1);
}

}  // namespace
}  // namespace game
