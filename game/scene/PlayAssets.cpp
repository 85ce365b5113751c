#include "game/scene/PlayAssets.h"

#include <future>

#include "engine/Textures.h"
#include "game/catalogue/TileCatalogueLoader.h"

namespace game {

std::shared_ptr<PlayAssets> PlayAssets::Load(engine::FontId iconFont, int face) {
  auto assets = std::make_shared<PlayAssets>();
  // The sounds are synthesised from their presets alone (no texture, no shared state), so they
  // are made beside the art instead of after it.
  auto sounds = std::async(std::launch::async, [] { return QIV::EngineHelpers::SoundBank::Load(); });
  assets->templates = PuzzleTemplateSet::Load();
  assets->catalogue = TileCatalogueLoader::Load();
  assets->collection = CollectionSettings::Load();
  if (face > 0) {
    assets->face = face;
    assets->atlas.Bake(*assets->catalogue, iconFont, IconAtlas::ForFace(face));
  } else {
    assets->atlas.Bake(*assets->catalogue, iconFont);
  }
  assets->capsuleArt.Bake();
  engine::Textures::SetReleaseAfterUpload(assets->capsuleArt.Texture(), true);
  assets->sounds = sounds.get();
  assets->digits = std::make_shared<CustomFont>(CustomFont::Bake(engine::Fonts::DefaultBold(), 64, "0123456789.v#/"));
  // The atlas never changes after baking: a window keeps only its GPU copy.
  engine::Textures::SetReleaseAfterUpload(assets->atlas.Texture(), true);
  return assets;
}

}  // namespace game
