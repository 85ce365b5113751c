// Starts and wins as the board reports them to the SDK through the game's hooks.
#include <gtest/gtest.h>

#include "game/settings/SettingsManager.h"

#include "engine/GameObject.h"
#include "game/hooks/QIVUniques.h"
#include "game/menus/MenuManager.h"
#include "sdk/popups/LocalServices.h"
#include "sdk/services/SdkServices.h"
#include "tests/game/support/HeadlessGame.h"

using game::QIVUniques;
using QIV::Services::RecordValue;
using QIV::Services::ServiceName;

namespace {
class GameReports : public game::testing::HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    QIV::Services::SdkServices::Use(QIV::Services::MakeMemoryServices(sink));
  }
  void TearDown() override {
    QIV::Helpers::QIVUniquesBridge::Reset();
    QIVUniques::Reset();
    HeadlessGame::TearDown();
    QIV::Services::SdkServices::Reset();
  }
  void RegisterHooks() {
    auto& uniques = scene->CreateObject("QIVUniques").AddComponent<QIVUniques>();
    QIV::Helpers::QIVUniquesBridge::Init(&uniques);
  }
  int64_t IntParam(const QIV::Services::ServiceRecord& r, const std::string& name) {
    for (const auto& [n, v] : r.params) {
      if (n == name) return std::get<int64_t>(v);
    }
    ADD_FAILURE() << "no parameter " << name;
    return -1;
  }
  QIV::Services::MemoryEventSink* sink = nullptr;
};
}  // namespace

TEST_F(GameReports, AWinAndTheNextStartAreReportedWithTheGameParameters) {
  StartScene();
  RegisterHooks();
  play->settingsManager->SetPaletteIndex(2);  // the player picked the third palette
  BuildFlatBoard(3, 1, 1);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlayIcon(0));
  ASSERT_TRUE(game::MenuManager::InGameWin());
  const auto won = sink->Find(ServiceName::Analytics, "event", "cGameWon");
  ASSERT_EQ(won.size(), 1u);
  EXPECT_EQ(IntParam(won[0], "cLTGamesWon"), 1);
  EXPECT_EQ(IntParam(won[0], "cCurrentLevel"), 1) << "the level has advanced when the win is told";
  EXPECT_EQ(IntParam(won[0], "cColorPalette"), 2);
  EXPECT_EQ(sink->Count(ServiceName::Analytics, "event", "cGameWon1"), 1);
  EXPECT_EQ(sink->Count(ServiceName::Analytics, "event", "cDailyWin"), 1);
  PressNextLevel();
  const auto started = sink->Find(ServiceName::Analytics, "event", "cGameStarted");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(IntParam(started[0], "cLTGamesStarted"), 1);
  EXPECT_EQ(QIVUniques::Shared()->Data.cLTGamesWon, 1);
}
