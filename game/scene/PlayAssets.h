#pragma once
// What a play scene needs before any scene object exists: the level templates, the catalogue and
// the baked icon atlas. Loading touches no scene, so the program prepares it on a worker while
// the window and its GL context open (the slowest steps of start-up), and joins before building.
//
// Not thread-safe against other users of the font cache or the texture registry: while a worker
// loads, the main thread must use neither (opening the window and presenting an empty frame
// use neither).
#include <memory>

#include "engine/Fonts.h"
#include "game/art/CapsuleArt.h"
#include "game/art/IconAtlas.h"
#include "game/capsules/CollectionSettings.h"
#include "game/puzzle/PuzzleTemplateSet.h"
#include "game/text/CustomFont.h"
#include "sdk/enginehelpers/SoundBank.h"

namespace game {

class TileLookupSettings;

struct PlayAssets {
  PuzzleTemplateSet templates;
  std::shared_ptr<TileLookupSettings> catalogue;
  CollectionSettings collection;  // the collection grid
  IconAtlas atlas;
  // The capsule machine, crank and capsule, baked from shapes.
  CapsuleArt capsuleArt;
  // Every effect, synthesised here so the first frame does not wait for it.
  QIV::EngineHelpers::SoundBank sounds;
  // Digits and a few signs of the bold face as sprites, for numbers drawn without text layout.
  std::shared_ptr<const CustomFont> digits;
  int face = 0;  // the tile face the atlas was baked for; 0: the default resolution

  // Throws engine::AssetError naming the file and entry of a bad asset.
  // face: the tile face in texels the atlas is baked for (IconAtlas::FaceForScreen); 0 keeps the
  // default resolution.
  static std::shared_ptr<PlayAssets> Load(engine::FontId iconFont, int face = 0);
};

}  // namespace game
