#include "game/scene/PlayAssets.h"

#include <future>

#include "engine/Textures.h"
#include "game/catalogue/TileCatalogueLoader.h"
#include "game/motion/MotionPresets.h"
#include "game/palette/PaletteAsset.h"

namespace game {

std::shared_ptr<PlayAssets> PlayAssets::Load(engine::FontId iconFont, int face) {
  // Refused at start, naming the file and member, like every other asset (and before anything
  // draws with the palettes, which would fall back to plain colours).
  PaletteAsset::Load();
  MotionPresets::Load();
  auto assets = std::make_shared<PlayAssets>();
  // The sounds and the level templates need nothing from the tile art (no texture, no shared
  // state), so they are made beside it instead of after it: the tile art is the longest part, and
  // start-up waits for all of it.
  auto sounds = std::async(std::launch::async, [] { return QIV::EngineHelpers::SoundBank::Load(); });
  auto templates = std::async(std::launch::async, [] { return PuzzleTemplateSet::Load(); });
  assets->catalogue = TileCatalogueLoader::Load();
  assets->collection = CollectionSettings::Load();
  if (face > 0) {
    assets->face = face;
    assets->atlas.Bake(*assets->catalogue, iconFont, IconAtlas::ForFace(face));
  } else {
    assets->atlas.Bake(*assets->catalogue, iconFont);
  }
  assets->templates = templates.get();
  assets->capsuleArt.Prepare();
  assets->sounds = sounds.get();
  assets->digits = std::make_shared<CustomFont>(CustomFont::Bake(engine::Fonts::DefaultBold(), 64, "0123456789.v#/"));
  // The atlas never changes after baking: a window keeps only its GPU copy.
  engine::Textures::SetReleaseAfterUpload(assets->atlas.Texture(), true);
  return assets;
}

}  // namespace game
