#pragma once
// The application's icon, made from the board's own tile art: a covered tile with an uncovered one
// lying half a tile over it (towards larger x and y, as the layers of a board lie), so the icon is
// a small stack of the game's tiles in the default palette.
//
// Paint draws it with the game's renderer at a high resolution and scales it down by area, so the
// small sizes a launcher shows stay smooth. Svg writes the same picture as vectors: the tile body's
// rounded squares from the body style and the glyph outlines from the icon font file, in the
// colours the game's tiles take.
#include <array>
#include <string>

#include "engine/Fonts.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "game/catalogue/TileIconData.h"

namespace tilestack {

class AppIcon {
 public:
  // Layer colours of one tile, in TileDisplay's layer order.
  enum Layer { TileOutline, TileFill, TileSide, IconOutline, IconFill, IconAccent, LayerCount };
  struct Tile {
    game::TileIconData entry;
    engine::Vec2 centre;  // tile units, y up, the icon's centre at the origin
    bool uncovered = false;
    std::array<engine::Color, LayerCount> colors{};
  };

  AppIcon(const game::TileIconData& front, const game::TileIconData& back);

  // size x size pixels, straight alpha, transparent around the tiles. Empty when the art could not
  // be baked.
  engine::Image Paint(engine::FontId iconFont, int size) const;
  // A standalone SVG document; empty with `error` set when the font lacks a glyph.
  std::string Svg(const std::string& iconFontPath, std::string& error) const;

  const std::array<Tile, 2>& Tiles() const { return _tiles; }  // back first
  // The square the icon spans, in tile units.
  static constexpr float Extent = 1.78f;

  // Area-weighted scaling of straight-alpha pixels (averaged premultiplied, so transparent
  // neighbours do not darken edges).
  static engine::Image Downscale(const engine::Image& src, int size);

 private:
  std::array<Tile, 2> _tiles;
};

}  // namespace tilestack
