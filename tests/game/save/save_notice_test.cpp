// When saves cannot be kept the player is told on screen, and play goes on from memory.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TextRenderer.h"
#include "engine/storage/StoredSettings.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/save/SaveNotice.h"
#include "sdk/saving/DesktopSaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "engine/support/ScratchDir.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

using QIV::Saving::QIVSave;
using tilestack::testing::ScratchDir;

class SaveNoticeTest : public HeadlessGame {
 protected:
  bool NoticeShown() const { return play->saveNotice->text->gameObject().activeInHierarchy(); }
};

TEST_F(SaveNoticeTest, HiddenWhileSavesAreKept) {
  StartScene();
  EXPECT_FALSE(NoticeShown());
}

TEST_F(SaveNoticeTest, ShownWhenNothingCanBeKeptAndPlayGoesOnFromMemory) {
  ScratchDir dir;
  ScratchDir::Write(dir / "file", "x");
  engine::LogCapture log;
  QIVSave::UseBridge(std::make_unique<QIV::Saving::DesktopSaveBridge>(engine::StoredSettings::Open(dir / "file" / "data")));
  StartScene();
  ASSERT_TRUE(NoticeShown());
  EXPECT_NE(play->saveNotice->text->text.find(SaveNotice::TITLE), std::string::npos);
  ASSERT_TRUE(builder().HasBoard());
  ASSERT_FALSE(builder().BoardDisplay().empty());
  EXPECT_TRUE(TapTile(builder().BoardDisplay().back().first));
  WaitForPlayOuts();
  EXPECT_EQ(HandIcons().size(), 1u);
  // The session reads back what it could not keep: a restart of the scene finds the same hand.
  RestartScene();
  EXPECT_EQ(HandIcons().size(), 1u);
  // One line for the store, none per save or per icon.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << log.Text();
}

TEST(SaveNoticeText, GivesTheGistOfTheCause) {
  EXPECT_EQ(SaveNotice::NoticeFor(""), "");
  const std::string shown = SaveNotice::NoticeFor("the save can only be read (" + std::string(200, 'x') + ")");
  EXPECT_NE(shown.find("Progress can't be saved"), std::string::npos);
  EXPECT_NE(shown.find("the save can only be read"), std::string::npos);
  EXPECT_LT(shown.size(), 120u);
}

}  // namespace
}  // namespace game::testing
