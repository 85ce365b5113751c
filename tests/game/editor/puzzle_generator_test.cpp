#include "game/editor/PuzzleGenerator.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runner.h"
#include "engine/Scene.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/support/ScratchDir.h"

namespace game::testing {
namespace {

using engine::Key;
using S = PuzzleLayerSymmetry;
using tilestack::testing::ScratchDir;

// The editor scene headless, driven through the pointer and the keys as a designer would.
class PuzzleGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_platform.Init(engine::PlatformConfig{}, _scene));
    _editor = &_scene.CreateObject("Editor").AddComponent<PuzzleGenerator>();
    _editor->editorSettings = {5, 5, S::Dual};
    _editor->templatesDir = _dir.Path().string();
    _runner.Step();
  }
  void Click(int32_t i, int32_t j) {
    const engine::Vec2 at = _scene.camera().WorldToScreenPoint(PuzzleGenerator::CellCentre(i, j));
    _scene.input().PushPointerDown(at);
    _scene.input().PushPointerUp(at);
    for (int frame = 0; frame < 2; ++frame) _runner.Step();  // a quick click's release takes a frame of its own
  }
  void Press(Key key) {
    _scene.input().PushKeyDown(key);
    _runner.Step();
  }

  ScratchDir _dir;
  engine::HeadlessPlatform _platform;
  engine::Scene _scene;
  engine::Runner _runner{_platform, _scene};
  PuzzleGenerator* _editor = nullptr;
};

TEST_F(PuzzleGeneratorTest, DrawsADualLayerAndSavesIt) {
  Click(0, 0);  // the four corners
  Click(2, 2);  // the centre alone
  Click(1, 2);  // and its mirror across the middle column
  EXPECT_TRUE(_editor->Tile(4, 4).IsActive());
  EXPECT_TRUE(_editor->Tile(3, 2).IsActive());
  EXPECT_FALSE(_editor->Tile(2, 0).IsActive());

  engine::LogCapture log;
  Press(Key::S);
  const std::string file = (_dir / "odd_odd_layers.json").string();
  EXPECT_TRUE(log.Contains("Saved 7 tiles to " + file + " - (1 total of this kind)")) << log.Text();
  EXPECT_NE(ScratchDir::Read(file).find(
                R"({"width": 5, "height": 5, "tiles": [[0,0],[0,4],[1,2],[2,2],[3,2],[4,0],[4,4]], "symmetry": 3})"),
            std::string::npos)
      << ScratchDir::Read(file);

  Press(Key::C);
  EXPECT_TRUE(_editor->Grid().ActiveCells().empty());
  EXPECT_FALSE(_editor->Tile(0, 0).IsActive());
}

TEST_F(PuzzleGeneratorTest, KeysChangeTheSettingsAndAFreshGridFollows) {
  Click(1, 1);
  Press(Key::Left);  // 4 x 5: the drawing is gone, the fifth column hidden
  EXPECT_EQ(_editor->Grid().Settings(), (PuzzleEditorSettings{4, 5, S::Dual}));
  EXPECT_TRUE(_editor->Grid().ActiveCells().empty());
  EXPECT_FALSE(_editor->Tile(4, 0).gameObject().activeSelf());
  Click(4, 0);  // where the hidden column was
  EXPECT_TRUE(_editor->Grid().ActiveCells().empty());

  Press(Key::M);  // Dual -> Vertical
  Press(Key::Up);
  EXPECT_EQ(_editor->Grid().Settings(), (PuzzleEditorSettings{4, 6, S::Vertical}));
  Click(1, 0);
  EXPECT_EQ(_editor->Grid().ActiveCells(), (std::vector<LayerTile>{{1, 0}, {1, 5}}));

  for (int n = 0; n < 20; ++n) _scene.input().PushKeyDown(Key::Right);
  _runner.Step();
  EXPECT_EQ(_editor->Grid().Settings().width, 5);  // one step per frame, however often the key is queued
  _editor->editorSettings.width = 40;  // set by hand beyond the grid: refused, the drawing stays
  Click(0, 0);
  EXPECT_EQ(_editor->Grid().Settings().width, 5);
  EXPECT_EQ(_editor->editorSettings.width, 5);
}

TEST_F(PuzzleGeneratorTest, AnEmptyLayerIsNotSaved) {
  engine::LogCapture log;
  Press(Key::S);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("nothing drawn")) << log.Text();
  EXPECT_FALSE(std::filesystem::exists(_dir / "odd_odd_layers.json"));
}

}  // namespace
}  // namespace game::testing
