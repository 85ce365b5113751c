// Build step: the application icon, from the game's own tile art.
//   tilestack-appicon --assets DIR --front NAME --back NAME --name ID --out DIR [--sizes 16,32,...]
// writes DIR/SIZExSIZE/apps/ID.png for every size and DIR/scalable/apps/ID.svg, the icon theme's
// layout. NAME is a catalogue entry's name: the uncovered tile shows the front one, the covered
// tile below it the back one.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "app/appicon/AppIcon.h"
#include "engine/Assets.h"
#include "engine/Fonts.h"
#include "game/catalogue/TileCatalogueLoader.h"
#include "game/catalogue/TileLookupSettings.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "tilestack-appicon: %s\n", message.c_str());
  return 1;
}

// Every piece between commas must be a whole number from 16 to 1024, so an empty piece fails too,
// as in "16,,32" or "16,". The default list is cleared first: the given sizes replace it rather
// than add to it.
bool ParseSizes(const std::string& text, std::vector<int>& out) {
  out.clear();
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find(',', start), text.size());
    int v = 0;
    auto [p, ec] = std::from_chars(text.data() + start, text.data() + end, v);
    if (ec != std::errc() || p != text.data() + end || v < 16 || v > 1024) return false;
    out.push_back(v);
    // After the last piece this is one past the text's length, which ends the loop; after a
    // trailing comma it equals the length, so one more, empty piece is read and refused.
    start = end + 1;
  }
  return !out.empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets, front, back, name, out;
  std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Every flag takes a value, so a lone last argument is refused before its name is looked at.
    if (i + 1 >= argc) return Fail(a + " needs a value");
    const std::string v = argv[++i];
    if (a == "--assets") {
      assets = v;
    } else if (a == "--front") {
      front = v;
    } else if (a == "--back") {
      back = v;
    } else if (a == "--name") {
      name = v;
    } else if (a == "--out") {
      out = v;
    } else if (a == "--sizes") {
      if (!ParseSizes(v, sizes)) return Fail("--sizes wants sizes from 16 to 1024 separated by commas: " + v);
    } else {
      return Fail("unknown argument " + a);
    }
  }
  if (assets.empty() || front.empty() || back.empty() || name.empty() || out.empty()) {
    return Fail("usage: --assets DIR --front NAME --back NAME --name ID --out DIR [--sizes 16,32,...]");
  }
  engine::Assets::SetRoot(assets);
  std::shared_ptr<game::TileLookupSettings> catalogue;
  try {
    catalogue = game::TileCatalogueLoader::Load();
  } catch (const engine::AssetError& e) {
    return Fail(e.what());
  }
  // Exact, case-sensitive match; the first entry wins. The pointer leads into the catalogue's own
  // list, so the catalogue must stay alive and unchanged while it is used.
  auto find = [&](const std::string& key) -> const game::TileIconData* {
    for (const game::TileIconData& entry : catalogue->allData) {
      if (entry.keyName == key) return &entry;
    }
    return nullptr;
  };
  const game::TileIconData* frontEntry = find(front);
  const game::TileIconData* backEntry = find(back);
  // When both names are unknown, the message names the front one.
  if (!frontEntry || !backEntry) return Fail("no catalogue entry named \"" + (frontEntry ? back : front) + "\"");
  engine::FontId iconFont = 0;
  // LoadFonts has already printed what is missing, so no second message is added.
  if (!tilestack::LoadFonts(iconFont)) return 1;

  const tilestack::AppIcon icon(*frontEntry, *backEntry);
  int largest = 0;
  for (int s : sizes) largest = std::max(largest, s);
  // The art is baked and drawn once, at the largest size asked for, and the other sizes are
  // reduced from that picture. With the default list that is 512, which Paint draws at 1024 and
  // halves.
  const engine::Image master = icon.Paint(iconFont, largest);
  if (master.Empty()) return Fail("the tile art could not be baked");
  for (int s : sizes) {
    const std::string dir = out + "/" + std::to_string(s) + "x" + std::to_string(s) + "/apps";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/" + name + ".png";
    if (!engine::WritePng(file, s == largest ? master : tilestack::AppIcon::Downscale(master, s))) {
      return Fail("cannot write " + file);
    }
  }
  std::string error;
  const std::string svg = icon.Svg(tilestack::IconFontPath(), error);
  // Svg reports failure as an empty document with the reason in `error`.
  if (svg.empty()) return Fail(error);
  std::filesystem::create_directories(out + "/scalable/apps");
  const std::string file = out + "/scalable/apps/" + name + ".svg";
  std::ofstream(file, std::ios::binary) << svg;
  if (!std::filesystem::exists(file)) return Fail("cannot write " + file);
  engine::Fonts::Reset();
  return 0;
}
