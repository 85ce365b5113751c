#include "app/tools/CatalogueTool.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Startup.h"
#include "engine/Assets.h"
#include "engine/DrawList.h"
#include "engine/Fonts.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SoftwareRasterizer.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "game/art/IconAtlas.h"
#include "game/catalogue/TileCatalogueLoader.h"
#include "game/catalogue/TileLookupSettings.h"
#include "game/display/TileDisplay.h"
#include "game/display/TileTemplate.h"
#include "game/palette/Palette.h"
#include "game/palette/PaletteManager.h"

namespace tilestack {
namespace {

using engine::Color;
using engine::Vec3;

// World layout, in tile units (a tile face is 1 x 1).
constexpr float kCellW = 1.62f;
// Row pitch. The lowest label sits 0.97 under a tile's centre, so shrinking this runs a row's text
// into the tiles of the next one.
constexpr float kCellH = 1.95f;
constexpr float kMargin = 0.45f;
constexpr float kLabelW = 1.45f;  // set names left of the rows
constexpr float kHeaderH = 3.85f;  // title and the covered/uncovered board sample

struct ToolOptions {
  std::string screenshot;
  bool flat = false;
  // 0 means the option was not given; the atlas's own bake size is used then.
  int ppu = 0;
};


Color RarityColor(const game::Palette& p, game::TileRarity rarity) {
  switch (rarity) {
    case game::TileRarity::Rare: return p.Blue;
    case game::TileRarity::Epic: return p.Purple;
    case game::TileRarity::Legendary: return p.Orange;
    case game::TileRarity::Common:
    default: return p.NeutralGray;
  }
}

// Order 200 keeps text above the tiles (0 and 1) and the badges (100 and 101) used in this
// picture.
engine::TextRenderer& Label(engine::Scene& scene, Vec3 at, const std::string& text, float size, Color color,
                            engine::TextAlign align = engine::TextAlign::Center) {
  engine::GameObject& o = scene.CreateObject("Label");
  o.transform().localPosition = at;
  auto& t = o.AddComponent<engine::TextRenderer>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.align = align;
  t.sortingOrder = 200;
  return t;
}

// A bottom layer of covered tiles with a top layer of uncovered ones half a cell over them, as on a
// board, so both looks can be judged side by side.
void BoardSample(engine::Scene& scene, const game::TileTemplate& tileTemplate, const game::TileLookupSettings& catalogue,
                 Vec3 origin) {
  const float step = 1.08f;
  int id = 0;
  for (int z = 0; z < 2; ++z) {
    // Five by two tiles below, four by one above; id runs on across both layers, 0 to 9 and then
    // 10 to 13.
    const int w = z == 0 ? 5 : 4, h = z == 0 ? 2 : 1;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x, ++id) {
        game::TileDisplay& tile = tileTemplate.Instantiate(scene, nullptr);
        // Half a step right and down centres each upper tile on the point where four lower ones
        // meet: the first lies at (0.54, -0.54) between columns 0 and 1.08.
        const float ox = z % 2 ? step / 2 : 0, oy = z % 2 ? step / 2 : 0;
        tile.SetPosition(origin + Vec3{step * static_cast<float>(x) + ox, -step * static_cast<float>(y) - oy, 0}, true,
                         true);
        // Stepping by 7 spreads the sample over the catalogue instead of showing neighbouring
        // entries: indices 1, 8, 15 and so on up to 92.
        tile.SetData(catalogue.GetAtIndex(id * 7 + 1), id % 8);
        tile.SetSortingOrder(z);
        tile.SetExposed(z == 1);
      }
    }
  }
}

}  // namespace

// Works in tile units and scales to pixels at the end. The row count rounds up, so a partly filled
// last row still gets its full height: 10 entries in 4 columns make (10 + 3) / 4 = 3 rows.
CataloguePreviewLayout CataloguePreviewLayoutFor(int entryCount, int columns, float pixelsPerUnit) {
  CataloguePreviewLayout layout;
  const int rows = columns > 0 ? (entryCount + columns - 1) / columns : 0;
  const float worldW = 2 * kMargin + kLabelW + kCellW * static_cast<float>(columns);
  const float worldH = 2 * kMargin + kHeaderH + kCellH * static_cast<float>(rows);
  // Adding a half before the cast rounds to the nearest pixel. With 8 columns at 100 pixels per
  // tile the width is 0.9 + 1.45 + 12.96 = 15.31 units, or 1531 pixels.
  layout.width = static_cast<int>(worldW * pixelsPerUnit + 0.5f);
  layout.height = static_cast<int>(worldH * pixelsPerUnit + 0.5f);
  for (int i = 0; i < entryCount; ++i) {
    const int c = i % columns, r = i / columns;
    // Tile face centre in world units from the picture's top-left, y down.
    const float cx = kMargin + kLabelW + kCellW * (static_cast<float>(c) + 0.5f);
    // A centre 0.62 below the row's top leaves 0.12 above the face and 0.83 below it for the name
    // and rarity.
    const float cy = kMargin + kHeaderH + kCellH * static_cast<float>(r) + 0.62f;
    // Subtracting half a tile goes from the centre to the top-left corner. The first entry at 100
    // pixels per tile has its centre at (2.71, 4.92) and so its corner at about (221, 442).
    layout.tiles.push_back({(cx - 0.5f) * pixelsPerUnit, (cy - 0.5f) * pixelsPerUnit, pixelsPerUnit, pixelsPerUnit});
  }
  return layout;
}

FlagTable CatalogueFlags() {
  FlagTable t("tilestack catalogue");
  t.Usage("--screenshot FILE [--flat] [--ppu N]");
  t.Notes("Draws every catalogue icon as a tile in its display colour, one artwork set per row, with its name, "
          "rarity and rarity badge, above them a small stacked board of covered and uncovered tiles.");
  Flag shot = MakeFlag("--screenshot", "FILE",
"write the preview to FILE (PNG)");
  shot.completes = Flag::Completes::File;
  t.Add(shot);
  t.Switch("--flat", "show the flat-shaded icon fills");
  t.Value("--ppu", "N", "pixels per tile, 32..512 (default: the art's bake size)", flagcheck::Integer(32, 512));
  t.AddAll(GameFlagRows({"--assets", "--log-level"}));
  return t;
}

int RunCatalogueTool(const std::vector<std::string>& args) {
  const FlagTable table = CatalogueFlags();
  const FlagTable::Parsed parsed = table.Parse(args);
  if (const int status = table.Finish(parsed); status >= 0) return status;
  const auto usage = [&table](const std::string& why) {
    std::cerr << table.ErrorLine(why);
    return 2;
  };
  if (!parsed.words.empty()) return usage("takes no word " + parsed.words.front());
  ToolOptions o;
  o.screenshot = parsed.Get("--screenshot");
  o.flat = parsed.Has("--flat");
  if (parsed.Has("--ppu")) {
    const std::string v = parsed.Get("--ppu");
    std::from_chars(v.data(), v.data() + v.size(), o.ppu);
  }
  if (o.screenshot.empty()) return usage("--screenshot FILE is required");
  if (parsed.Has("--assets")) engine::Assets::SetRoot(parsed.Get("--assets"));

  std::shared_ptr<game::TileLookupSettings> catalogue;
  try {
    catalogue = game::TileCatalogueLoader::Load();
  } catch (const engine::AssetError& e) {
    std::cerr << "tilestack catalogue: " << e.what() << "\n";
    return 1;
  }
  engine::FontId iconFont = 0;
  if (!tilestack::LoadFonts(iconFont)) return 1;

  int status = 0;
  {
    game::IconAtlas atlas;
    try {
      atlas.Bake(*catalogue, iconFont);
    } catch (const engine::AssetError& e) {
      std::cerr << "tilestack catalogue: " << e.what() << "\n";
      return 1;
    }
    const float ppu = o.ppu > 0 ? static_cast<float>(o.ppu) : atlas.PixelsPerUnit();

    game::PaletteManager::Reset();
    engine::Scene scene;
    game::Palette palette = game::Palette::Default();
    palette.flatShaded = o.flat;
    auto& manager = scene.CreateObject("Palette").AddComponent<game::PaletteManager>(palette);

    const int columns = game::TileLookupSettings::SetSize;
    const CataloguePreviewLayout layout = CataloguePreviewLayoutFor(catalogue->Count(), columns, ppu);
    scene.screen().Set(layout.width, layout.height, 96);
    scene.camera().orthographicSize = static_cast<float>(layout.height) / ppu / 2;
    // World origin at the picture's top-left, y up: screen point (x, y) px is world (x / ppu, -y / ppu).
    scene.camera().position = {static_cast<float>(layout.width) / ppu / 2, -static_cast<float>(layout.height) / ppu / 2};
    manager.UpdatePalette(false);

    game::TileTemplate tileTemplate;
    tileTemplate.atlas = &atlas;
    const Color ink = palette.Primary;
    Label(scene, {kMargin, -kMargin - 0.3f, 0}, "<b>Tile catalogue</b>", 0.42f, ink, engine::TextAlign::Left);
    Label(scene, {kMargin, -kMargin - 0.78f, 0},
          std::to_string(catalogue->Count()) + " icons; a stacked board: covered tiles below, uncovered above", 0.2f,
          palette.NeutralGray, engine::TextAlign::Left);
    BoardSample(scene, tileTemplate, *catalogue, {kMargin + 0.6f, -kMargin - 1.75f, 0});

    for (int i = 0; i < catalogue->Count(); ++i) {
      const game::TileIconData& entry = catalogue->GetAtIndex(i);
      const engine::Rect& r = layout.tiles[static_cast<size_t>(i)];
      const Vec3 centre{(r.x + r.width / 2) / ppu, -(r.y + r.height / 2) / ppu, 0};
      game::TileDisplay& tile = tileTemplate.Instantiate(scene, nullptr);
      tile.SetPosition(centre, true, true);
      tile.SetNonGameplayDisplay(entry, false);
      tile.SetSortingOrder(1);

      for (int layer = 0; layer < 2; ++layer) {
        engine::GameObject& badge = scene.CreateObject("Badge");
        badge.transform().localPosition = centre + Vec3{0.46f, 0.44f, 0};
        auto& sr = badge.AddComponent<engine::SpriteRenderer>(
            atlas.SpriteFor(layer == 0 ? catalogue->RarityToSprite(entry.rarity)
                                       : catalogue->RarityToOutlineSprite(entry.rarity)));
        sr.color = layer == 0 ? RarityColor(palette, entry.rarity) : ink;
        sr.sortingOrder = 100 + layer;
      }
      Label(scene, centre + Vec3{0, -0.74f, 0}, "<b>" + entry.keyName + "</b>", 0.19f, ink);
      Label(scene, centre + Vec3{0, -0.97f, 0}, std::string(game::TileRarityName(entry.rarity)), 0.16f,
            RarityColor(palette, entry.rarity));
      if (entry.setIndex == 0) {
        const std::string set = static_cast<size_t>(entry.set) < catalogue->setNames.size()
                                    ? catalogue->setNames[static_cast<size_t>(entry.set)]
                                    : "Set " + std::to_string(entry.set);
        Label(scene, {kMargin, centre.y, 0}, "<b>" + set + "</b>", 0.22f, palette.NeutralGray, engine::TextAlign::Left);
      }
    }

    scene.Frame(0);
    engine::DrawList list;
    scene.CollectDraws(list);
    list.Sort();
    engine::Image image;
    engine::SoftwareRasterizer::Render(list, scene.camera(), layout.width, layout.height, image);
    if (!engine::WritePng(o.screenshot, image)) {
      std::cerr << "tilestack catalogue: cannot write " << o.screenshot << "\n";
      status = 1;
    } else {
      std::cout << "catalogue preview of " << catalogue->Count() << " icons written to " << o.screenshot << " ("
                << layout.width << "x" << layout.height << ")\n";
    }
  }
  game::PaletteManager::Reset();
  engine::Fonts::Reset();
  return status;
}

}  // namespace tilestack
