#include "app/appicon/AppIcon.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/DrawList.h"
#include "engine/Scene.h"
#include "engine/SoftwareRasterizer.h"
#include "engine/SpriteRenderer.h"
#include "game/art/IconAtlas.h"
#include "game/catalogue/TileLookupSettings.h"
#include "game/display/TileDisplay.h"
#include "game/display/TileTemplate.h"
#include "game/palette/Palette.h"
#include "game/palette/PaletteManager.h"

namespace tilestack {
namespace {

using engine::Color;

// The upper tile lies half a board step (1.08 tiles, a tile and its gap) over the lower one.
constexpr float kHalfStep = 0.54f;

// A scene with the two tiles as the board shows them. The palette manager and the displays live in
// `scene`; the caller resets the palette manager when done with it.
std::array<game::TileDisplay*, 2> BuildTiles(engine::Scene& scene, const game::IconAtlas* atlas,
                                             const std::array<AppIcon::Tile, 2>& tiles) {
  game::PaletteManager::Reset();
  scene.CreateObject("Palette").AddComponent<game::PaletteManager>(game::Palette::Default()).UpdatePalette(false);
  game::TileTemplate tileTemplate;
  tileTemplate.atlas = atlas;
  std::array<game::TileDisplay*, 2> out{};
  for (size_t i = 0; i < tiles.size(); ++i) {
    game::TileDisplay& tile = tileTemplate.Instantiate(scene, nullptr);
    tile.SetPosition({tiles[i].centre.x, tiles[i].centre.y, 0}, true, true);
    if (tiles[i].uncovered) {
      tile.SetNonGameplayDisplay(tiles[i].entry, false);
    } else {
      tile.SetData(tiles[i].entry, static_cast<int32_t>(tiles[i].entry.displayColor));
      tile.SetExposed(false);
    }
    tile.SetSortingOrder(static_cast<int32_t>(i));
    out[i] = &tile;
  }
  return out;
}

// Every size of the bake scaled by k, so the art keeps its proportions at any resolution.
game::IconAtlas::Options ScaledArt(float k) {
  game::IconAtlas::Options o;
  auto px = [k](int v) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(v) * k))); };
  o.body.face = px(o.body.face);
  o.body.radius *= k;
  o.body.outlineWidth *= k;
  o.body.seamWidth *= k;
  o.body.depth = px(o.body.depth);
  o.body.padding = px(o.body.padding);
  o.icon.cell = px(o.icon.cell);
  o.icon.box = px(o.icon.box);
  o.icon.outlineRadius *= k;
  o.icon.accentWidth = px(o.icon.accentWidth);
  o.atlasWidth = std::max(o.atlasWidth, 4 * (o.body.face + 2 * o.body.padding + 2 * o.spacing));
  return o;
}

std::string Hex(const Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return text;
}

Color Shaded(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

std::string Num(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string FillOf(const Color& c) {
  std::string s = "fill=\"" + Hex(c) + "\"";
  if (c.a < 0.999f) s += " fill-opacity=\"" + Num(c.a) + "\"";
  return s;
}

// A glyph's outline as SVG path data in font units (y up), with its exact bounding box.
struct GlyphPath {
  std::string d;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct PathWriter {
  std::string d;
  bool open = false;
  void Point(const FT_Vector* v) { d += Num(static_cast<float>(v->x)) + " " + Num(static_cast<float>(v->y)) + " "; }
};

bool LoadGlyphPath(FT_Face face, char32_t glyph, GlyphPath& out) {
  const FT_UInt index = FT_Get_Char_Index(face, glyph);
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0) return false;
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector* to, void* user) {
    auto* w = static_cast<PathWriter*>(user);
    if (w->open) w->d += "Z ";
    w->d += "M";
    w->Point(to);
    w->open = true;
    return 0;
  };
  funcs.line_to = [](const FT_Vector* to, void* user) {
    auto* w = static_cast<PathWriter*>(user);
    w->d += "L";
    w->Point(to);
    return 0;
  };
  funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* w = static_cast<PathWriter*>(user);
    w->d += "Q";
    w->Point(control);
    w->Point(to);
    return 0;
  };
  funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* w = static_cast<PathWriter*>(user);
    w->d += "C";
    w->Point(c1);
    w->Point(c2);
    w->Point(to);
    return 0;
  };
  PathWriter writer;
  if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &writer) != 0) return false;
  if (writer.open) writer.d += "Z";
  FT_BBox box;
  FT_Outline_Get_BBox(&face->glyph->outline, &box);
  out.d = std::move(writer.d);
  out.minX = static_cast<float>(box.xMin);
  out.minY = static_cast<float>(box.yMin);
  out.maxX = static_cast<float>(box.xMax);
  out.maxY = static_cast<float>(box.yMax);
  return out.maxX > out.minX && out.maxY > out.minY;
}

}  // namespace

AppIcon::AppIcon(const game::TileIconData& front, const game::TileIconData& back) {
  // The pair's bounding box is centred on the origin: the lip below each face is depth / face of a
  // tile, so the pair is shifted up by half of it.
  const game::TileBodyBaker::Style body;
  const float lift = static_cast<float>(body.depth) / static_cast<float>(body.face) / 2;
  _tiles[0].entry = back;
  _tiles[0].centre = {-kHalfStep / 2, kHalfStep / 2 + lift};
  _tiles[1].entry = front;
  _tiles[1].centre = {kHalfStep / 2, -kHalfStep / 2 + lift};
  _tiles[1].uncovered = true;
  // The colours are whatever the game's tiles take in the default palette: read back from real
  // displays rather than restated here.
  engine::Scene scene;
  const auto displays = BuildTiles(scene, nullptr, _tiles);
  for (size_t i = 0; i < _tiles.size(); ++i) {
    const game::TileDisplay& d = *displays[i];
    _tiles[i].colors = {d.tileOutlineSr->color, d.tileFillSr->color, d.tileSideSr->color,
                        d.iconOutlineSr->color, d.iconFillSr->color,  d.iconAccentSr->color};
  }
  game::PaletteManager::Reset();
}

engine::Image AppIcon::Paint(engine::FontId iconFont, int size) const {
  if (size < 1) return {};
  // Drawn at twice the size (at least 512 px) and scaled down: the renderer samples texels without
  // filtering, and the art is baked so one texel is one pixel of that master picture.
  const int master = std::max(size, 256) * 2;
  const float k = static_cast<float>(master) / Extent / static_cast<float>(game::TileBodyBaker::Style{}.face);
  game::TileLookupSettings catalogue;
  catalogue.allData = {_tiles[0].entry, _tiles[1].entry};
  game::IconAtlas atlas;
  if (!atlas.Bake(catalogue, iconFont, ScaledArt(k))) return {};
  std::array<Tile, 2> tiles = _tiles;
  for (size_t i = 0; i < tiles.size(); ++i) tiles[i].entry.tileIcon = catalogue.allData[i].tileIcon;

  engine::Image onBlack, onWhite;
  {
    engine::Scene scene;
    BuildTiles(scene, &atlas, tiles);
    const int px = static_cast<int>(std::lround(Extent * atlas.PixelsPerUnit()));
    scene.screen().Set(px, px, 96);
    scene.camera().orthographicSize = Extent / 2;
    scene.camera().position = {0, 0};
    scene.Frame(0);
    engine::DrawList list;
    scene.CollectDraws(list);
    list.Sort();
    // The renderer always starts from an opaque background; drawing over black and over white
    // gives back the picture's own alpha: white - black = 1 - alpha, and over black the colour
    // is the premultiplied one.
    scene.camera().backgroundColor = Color::Black();
    engine::SoftwareRasterizer::Render(list, scene.camera(), px, px, onBlack);
    scene.camera().backgroundColor = Color::White();
    engine::SoftwareRasterizer::Render(list, scene.camera(), px, px, onWhite);
  }
  game::PaletteManager::Reset();
  engine::Image picture(onBlack.width, onBlack.height);
  for (size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
    int lift = 0;
    for (size_t c = 0; c < 3; ++c) lift += onWhite.pixels[i + c] - onBlack.pixels[i + c];
    const int alpha = std::clamp(255 - (lift + 1) / 3, 0, 255);
    picture.pixels[i + 3] = static_cast<uint8_t>(alpha);
    for (size_t c = 0; c < 3; ++c) {
      picture.pixels[i + c] =
          alpha == 0 ? 0 : static_cast<uint8_t>(std::min(255, (onBlack.pixels[i + c] * 255 + alpha / 2) / alpha));
    }
  }
  return Downscale(picture, size);
}

engine::Image AppIcon::Downscale(const engine::Image& src, int size) {
  if (src.Empty() || size < 1) return {};
  engine::Image out(size, size);
  const double sx = static_cast<double>(src.width) / size, sy = static_cast<double>(src.height) / size;
  for (int y = 0; y < size; ++y) {
    const double y0 = y * sy, y1 = y0 + sy;
    for (int x = 0; x < size; ++x) {
      const double x0 = x * sx, x1 = x0 + sx;
      double sum[4] = {0, 0, 0, 0}, weight = 0;
      for (int iy = static_cast<int>(y0); iy < std::min(src.height, static_cast<int>(std::ceil(y1))); ++iy) {
        const double wy = std::min(y1, iy + 1.0) - std::max(y0, static_cast<double>(iy));
        for (int ix = static_cast<int>(x0); ix < std::min(src.width, static_cast<int>(std::ceil(x1))); ++ix) {
          const double w = wy * (std::min(x1, ix + 1.0) - std::max(x0, static_cast<double>(ix)));
          const uint8_t* p = &src.pixels[(static_cast<size_t>(iy) * static_cast<size_t>(src.width) + static_cast<size_t>(ix)) * 4];
          const double a = p[3] / 255.0;
          for (int c = 0; c < 3; ++c) sum[c] += w * a * p[c];
          sum[3] += w * a;
          weight += w;
        }
      }
      uint8_t* q = &out.pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
      const double alpha = weight > 0 ? sum[3] / weight : 0;
      q[3] = static_cast<uint8_t>(std::lround(alpha * 255));
      for (int c = 0; c < 3; ++c) {
        q[c] = sum[3] > 0 ? static_cast<uint8_t>(std::clamp(std::lround(sum[c] / sum[3]), 0L, 255L)) : 0;
      }
    }
  }
  return out;
}

std::string AppIcon::Svg(const std::string& iconFontPath, std::string& error) const {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    error = "the font renderer did not start";
    return {};
  }
  std::unique_ptr<FT_LibraryRec_, void (*)(FT_Library)> libraryGuard(library, [](FT_Library l) { FT_Done_FreeType(l); });
  FT_Face font = nullptr;
  if (FT_New_Face(library, iconFontPath.c_str(), 0, &font) != 0) {
    error = "cannot read the icon font " + iconFontPath;
    return {};
  }
  std::unique_ptr<FT_FaceRec_, void (*)(FT_Face)> fontGuard(font, [](FT_Face f) { FT_Done_Face(f); });

  // One user unit is one texel of the game's default bake, so the body and icon styles apply as
  // they are.
  const game::TileBodyBaker::Style body;
  const game::IconLayerBaker::Style icon;
  const float unit = static_cast<float>(body.face);
  const float view = Extent * unit;
  const float face = unit, tall = unit + static_cast<float>(body.depth);
  std::string defs, art;
  for (size_t t = 0; t < _tiles.size(); ++t) {
    const Tile& tile = _tiles[t];
    const std::string id = std::to_string(t);
    const float left = view / 2 + tile.centre.x * unit - face / 2;
    const float top = view / 2 - tile.centre.y * unit - face / 2;
    const auto& c = tile.colors;
    auto rect = [&](float inset, float height, const std::string& paint) {
      return "<rect x=\"" + Num(left + inset) + "\" y=\"" + Num(top + inset) + "\" width=\"" + Num(face - 2 * inset) +
             "\" height=\"" + Num(height - 2 * inset) + "\" rx=\"" + Num(body.radius - inset) + "\" " + paint + "/>\n";
    };
    // Side: the lip below the face, darker towards its bottom; face: faintly darker downwards.
    defs += "<linearGradient id=\"side" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
            "<stop offset=\"" + Num(face / 2 / tall) + "\" stop-color=\"" + Hex(c[TileSide]) + "\"/>"
            "<stop offset=\"1\" stop-color=\"" + Hex(Shaded(c[TileSide], 0.78f)) + "\"/></linearGradient>\n";
    defs += "<linearGradient id=\"face" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
            "<stop offset=\"0\" stop-color=\"" + Hex(c[TileFill]) + "\"/>"
            "<stop offset=\"1\" stop-color=\"" + Hex(Shaded(c[TileFill], 0.93f)) + "\"/></linearGradient>\n";
    art += "<g>\n";
    art += rect(0, tall, "fill=\"url(#side" + id + ")\"");
    art += rect(body.outlineWidth / 4, face, "fill=\"url(#face" + id + ")\"");
    const std::string stroke = "fill=\"none\" stroke=\"" + Hex(c[TileOutline]) + "\"";
    art += rect(body.outlineWidth / 2, tall, stroke + " stroke-width=\"" + Num(body.outlineWidth) + "\"");
    {
      // The seam: the face's edge in its lower half, where the lip shows below it.
      const float i = body.seamWidth / 2, r = body.radius - i;
      const float l = left + i, rt = left + face - i, b = top + face - i, mid = top + face / 2;
      art += "<path d=\"M" + Num(l) + " " + Num(mid) + " V" + Num(b - r) + " A" + Num(r) + " " + Num(r) + " 0 0 0 " +
             Num(l + r) + " " + Num(b) + " H" + Num(rt - r) + " A" + Num(r) + " " + Num(r) + " 0 0 0 " + Num(rt) + " " +
             Num(b - r) + " V" + Num(mid) + "\" " + stroke + " stroke-width=\"" + Num(body.seamWidth) + "\"/>\n";
    }

    GlyphPath glyph;
    if (!LoadGlyphPath(font, tile.entry.glyph, glyph)) {
      char code[16];
      std::snprintf(code, sizeof code, "%04x", static_cast<unsigned>(tile.entry.glyph));
      error = "icon \"" + tile.entry.keyName + "\": glyph " + code + " is not in " + iconFontPath;
      return {};
    }
    // As the bake fits it: the longer side box * scale texels, centred on the face plus the
    // entry's offset.
    const float room = static_cast<float>(icon.cell) - 2 * (icon.outlineRadius + 2);
    const float target = std::min(static_cast<float>(icon.box) * tile.entry.scale, room);
    const float s = target / std::max(glyph.maxX - glyph.minX, glyph.maxY - glyph.minY);
    const float gx = left + face / 2 + tile.entry.xOffset * unit, gy = top + face / 2 - tile.entry.yOffset * unit;
    const std::string place = "transform=\"translate(" + Num(gx) + " " + Num(gy) + ") scale(" + Num(s * 1000) +
                              "e-3 " + Num(-s * 1000) + "e-3) translate(" + Num(-(glyph.minX + glyph.maxX) / 2) + " " +
                              Num(-(glyph.minY + glyph.maxY) / 2) + ")\"";
    const std::string glyphId = "glyph" + id;
    defs += "<path id=\"" + glyphId + "\" d=\"" + glyph.d + "\"/>\n";
    // The fill darkens towards the glyph's bottom (its smaller font y), as the bake shades it.
    defs += "<linearGradient id=\"icon" + id + "\" x1=\"0\" y1=\"1\" x2=\"0\" y2=\"0\">";
    for (int k = 0; k <= 4; ++k) {
      const float f = static_cast<float>(k) / 4;
      const float shade = 1.0f - (1.0f - icon.shadeBottom) * std::pow(f, 1.4f);
      defs += "<stop offset=\"" + Num(f) + "\" stop-color=\"" + Hex(Shaded(c[IconFill], shade)) + "\"/>";
    }
    defs += "</linearGradient>\n";
    defs += "<clipPath id=\"inside" + id + "\"><use xlink:href=\"#" + glyphId + "\" " + place + "/></clipPath>\n";
    const float rim = icon.outlineRadius * 2 / s;
    // Rim, then the light edge up and to the left: the accent shows where the fill, moved down
    // and right by the accent width inside the glyph, leaves it uncovered.
    art += "<g " + place + ">\n<use xlink:href=\"#" + glyphId + "\" " + FillOf(c[IconOutline]) + " stroke=\"" +
           Hex(c[IconOutline]) + "\" stroke-width=\"" + Num(rim) + "\" stroke-linejoin=\"round\"/>\n</g>\n";
    const float a = static_cast<float>(icon.accentWidth);
    art += "<g clip-path=\"url(#inside" + id + ")\">\n";
    art += "<g " + place + "><use xlink:href=\"#" + glyphId + "\" fill=\"" + Hex(c[IconAccent]) + "\" fill-opacity=\"" +
           Num(0.9f * c[IconAccent].a) + "\"/></g>\n";
    art += "<g transform=\"translate(" + Num(a) + " " + Num(a) + ")\"><g " + place + "><use xlink:href=\"#" + glyphId +
           "\" fill=\"url(#icon" + id + ")\"/></g></g>\n</g>\n";
    art += "</g>\n";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" + Num(view) + "\" height=\"" + Num(view) +
         "\" viewBox=\"0 0 " + Num(view) + " " + Num(view) + "\">\n<defs>\n" + defs + "</defs>\n" + art + "</svg>\n";
}

}  // namespace tilestack
