#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/tools/CatalogueTool.h"
#include "engine/Image.h"
#include "game/catalogue/TileCatalogueLoader.h"
#include "support/Process.h"

namespace tilestack {
namespace {

struct ToolRun {
  int status;
  std::string out, err;
};

ToolRun Catalogue(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
  const int status = RunCatalogueTool(args);
  // The old buffers go back before the local streams are destroyed; otherwise later output would
  // write through dangling pointers.
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  return {status, out.str(), err.str()};
}

TEST(CatalogueToolTest, UsageErrors) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"--screenshot"}, {"--ppu", "64"}, {"--screenshot", "x.png", "--ppu", "8"}, {"--bogus"}}) {
    const ToolRun r = Catalogue(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("(see tilestack catalogue --help)\n"), std::string::npos);
  }
}

// Every cell of the preview shows its tile: its icon region holds pixels that are neither the
// background nor the tile face.
TEST(CatalogueToolTest, ScreenshotShowsEveryIconInItsCell) {
  testsupport::TempDir dir;
  const std::string file = dir.path() + "/catalogue.png";
  const ToolRun r = Catalogue({"--screenshot", file, "--ppu", "64"});
  ASSERT_EQ(r.status, 0) << r.err;
  engine::Image image;
  ASSERT_TRUE(engine::ReadPng(file, image));

  const int count = game::TileCatalogueLoader::Load()->Count();
  // The 64 repeats the --ppu passed above; with another value every sampled point would be off.
  const CataloguePreviewLayout layout = CataloguePreviewLayoutFor(count, 7, 64);
  EXPECT_EQ(image.width, layout.width);
  EXPECT_EQ(image.height, layout.height);
  ASSERT_EQ(static_cast<int>(layout.tiles.size()), count);

  const uint32_t background = image.At(2, 2);
  for (int i = 0; i < count; ++i) {
    const engine::Rect& t = layout.tiles[static_cast<size_t>(i)];
    // Six pixels in from the left edge stays outside the middle half counted below as long as a
    // tile is wider than 24 pixels.
    const uint32_t face = image.At(static_cast<int>(t.x + 6), static_cast<int>(t.y + t.height * 0.5f));
    int ink = 0;
    // The middle half of the face, where the icon sits.
    for (int y = static_cast<int>(t.y + t.height / 4); y < static_cast<int>(t.y + t.height * 3 / 4); ++y) {
      for (int x = static_cast<int>(t.x + t.width / 4); x < static_cast<int>(t.x + t.width * 3 / 4); ++x) {
        const uint32_t p = image.At(x, y);
        ink += p != background && p != face;
      }
    }
    // More than a fortieth of the tile must be ink: for a 64x64 tile that is over 102 of the 1024
    // pixels looked at.
    EXPECT_GT(ink, static_cast<int>(t.width * t.height / 40)) << "cell " << i;
    EXPECT_NE(face, background) << "cell " << i << " has no tile";
  }
}

}  // namespace
}  // namespace tilestack
