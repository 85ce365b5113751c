#pragma once
// Every piece of tile art in one texture, baked once at start: the tile body's three layers, the
// rarity badges and four layers per catalogue icon. Baking gives each region an id and writes the
// ids into the catalogue (each entry's TileIcon, the badge arrays), so the rest of the game passes
// plain ids around and asks SpriteFor(id) when it draws. No texture is made after Bake.
//
// Sprites use one pixels-per-unit scale: the tile face is one world unit, and icons and badges keep
// their size relative to it. The bake resolution (a 144 px face by default) keeps tiles crisp up to
// about that many screen pixels per tile, which covers high-dpi phones and tablets.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Fonts.h"
#include "engine/Sprite.h"
#include "game/art/IconLayerBaker.h"
#include "game/art/RarityBadgeBaker.h"
#include "game/art/TileBodyBaker.h"
#include "game/catalogue/TileIcon.h"

namespace game {

class TileLookupSettings;

class IconAtlas {
 public:
  struct Options {
    IconLayerBaker::Style icon;
    TileBodyBaker::Style body;
    RarityBadgeBaker::Style badge;
    int atlasWidth = 2048;
    int spacing = 2;  // transparent texels between regions, so filtering never bleeds
  };

  // The default art scaled to a tile face of `face` texels (at least 24), every size in proportion:
  // baked for the size tiles are drawn at, a window copies them one to one instead of shrinking a
  // large bake every frame, and holds a fraction of the texels.
  static Options ForFace(int face);
  // The face that matches a screen: tiles are drawn one world unit wide at most, on a camera
  // showing worldHeight units over pixelHeight pixels; rounded up to a multiple of 4.
  static int FaceForScreen(int pixelHeight, float worldHeight);

  IconAtlas() = default;
  IconAtlas(const IconAtlas&) = delete;
  IconAtlas& operator=(const IconAtlas&) = delete;

  // Bakes the art for `catalogue` and assigns its sprite ids. Baking again (another resolution)
  // gives the same ids and texture; sprites copied out before must be fetched again. One entry
  // whose glyph is missing from the font gets a placeholder ring and a log line; several (a
  // damaged font) throw AssetError naming the font file, since their rings would look alike. A
  // font id of 0 draws every icon as a placeholder. False only when nothing could be baked at all.
  bool Bake(TileLookupSettings& catalogue, engine::FontId iconFont);
  bool Bake(TileLookupSettings& catalogue, engine::FontId iconFont, const Options& options);

  // Heard after every bake that replaced earlier art: a renderer that copied a sprite out holds a
  // region of the old layout and must take it again, or it draws a fragment of another sprite.
  using Rebaked = engine::Delegate<>;
  [[nodiscard]] Rebaked::Subscription OnRebaked(std::function<void()> fn) const {
    return _rebaked.Subscribe(std::move(fn));
  }
  int32_t Generation() const { return _generation; }

  // An empty sprite (draws nothing) for NoSprite and unknown ids.
  const engine::Sprite& SpriteFor(int32_t id) const;
  SpriteId TileOutline() const { return _tileOutline; }
  SpriteId TileFill() const { return _tileFill; }
  SpriteId TileSide() const { return _tileSide; }
  int32_t SpriteCount() const { return static_cast<int32_t>(_sprites.size()); }
  engine::TextureId Texture() const { return _texture; }
  float PixelsPerUnit() const { return _pixelsPerUnit; }
  // Entries that got the placeholder instead of their glyph.
  int32_t PlaceholderCount() const { return _placeholders; }
  // The baked pixels (for previews and tests); null before Bake.
  const engine::Image* Pixels() const;

 private:
  std::vector<engine::Sprite> _sprites;
  engine::TextureId _texture = 0;
  float _pixelsPerUnit = 100;
  SpriteId _tileOutline = NoSprite, _tileFill = NoSprite, _tileSide = NoSprite;
  int32_t _placeholders = 0;
  int32_t _generation = 0;  // bakes so far
  mutable Rebaked _rebaked;
};

}  // namespace game
