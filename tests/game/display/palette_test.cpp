#include <gtest/gtest.h>

#include <vector>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/palette/Palette.h"
#include "game/palette/PaletteManager.h"

namespace game {
namespace {

TEST(PaletteTest, TileColourCycleAndDisplayColours) {
  const Palette& p = Palette::Default();
  struct Case {
    int32_t id;
    engine::Color expected;
  };
  // Ids repeat every 12 colours: 12 is Red again and 13 is Orange. Negative ids do not count back
  // from the end; they all give the first colour.
  for (const Case c : {Case{0, p.Red}, Case{7, p.Pink}, Case{8, p.Brown}, Case{9, p.Mint}, Case{11, p.TanGray},
                       Case{12, p.Red}, Case{13, p.Orange}, Case{-1, p.Red}, Case{-13, p.Red}}) {
    EXPECT_EQ(p.GetColor(c.id), c.expected) << c.id;
  }
  EXPECT_EQ(p.GetColor(TileColor::Mint), p.Mint);
  EXPECT_EQ(p.GetColor(TileColor::Pink), p.GetColor(7));
  EXPECT_EQ(p.GetColor(PaletteColor::DarkGray), p.DarkGray);
  EXPECT_EQ(p.GetColor(PaletteSettingsUIColor::Background), p.SettingsBackground);
}

TEST(PaletteTest, ValuesOutsideAnEnumerationAreLoggedNotThrown) {
  engine::LogCapture log;
  const Palette& p = Palette::Default();
  EXPECT_EQ(p.GetColor(static_cast<PaletteColor>(40)), p.Primary);
  // As a plain id 9 means Mint, but as a TileColor it lies outside the enumeration and falls back
  // to Primary.
  EXPECT_EQ(p.GetColor(static_cast<TileColor>(9)), p.Primary);
  EXPECT_TRUE(log.Contains("pColor"));
  EXPECT_TRUE(log.Contains("tileColor"));
}

class RecordingSetter : public IPaletteSetter {
 public:
  // Keeps a reference to the caller's vector, which must outlive the setter. Sharing one vector is
  // what records the order across setters.
  RecordingSetter(std::vector<int>& log, int id) : _log(log), _id(id) {}
  void UpdatePalette(const Palette& palette) override {
    _log.push_back(_id);
    seen = palette.Background;
  }
  engine::Color seen;

 private:
  std::vector<int>& _log;
  int _id;
};

TEST(PaletteManagerTest, SetPaletteRecoloursTheCameraAndEverySetterInOrder) {
  PaletteManager::Reset();
  EXPECT_FALSE(PaletteManager::Exists());
  EXPECT_EQ(PaletteManager::CurrentPalette().Background, Palette::Default().Background);
  std::vector<int> order;
  RecordingSetter a(order, 1), b(order, 2), c(order, 3);
  PaletteManager::RegisterPaletteSetter(&a);
  PaletteManager::RegisterPaletteSetter(&b);
  PaletteManager::RegisterPaletteSetter(&c);
  PaletteManager::UnregisterPaletteSetter(&b);
  {
    engine::Scene scene;
    auto& manager = scene.CreateObject("Palette").AddComponent<PaletteManager>();
    EXPECT_TRUE(PaletteManager::Exists());
    Palette dark = Palette::Default();
    dark.Background = {0.1f, 0.1f, 0.1f, 1};
    manager.SetPalette(dark);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_EQ(a.seen, dark.Background);
    EXPECT_EQ(scene.camera().backgroundColor, dark.Background);
    EXPECT_EQ(PaletteManager::GetPaletteTileColor(13), dark.Orange);
  }
  PaletteManager::Reset();
}

}  // namespace
}  // namespace game
