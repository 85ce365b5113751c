#include "game/art/IconAtlas.h"

#include <atomic>
#include <thread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/Assets.h"
#include "engine/Fonts.h"
#include "engine/Log.h"
#include "engine/Textures.h"
#include "game/catalogue/TileLookupSettings.h"

namespace game {
namespace {

struct Slot {
  int x = 0, y = 0, w = 0, h = 0;
};

// Shelf packing in request order: regions of equal height (most of them are icon cells) fill rows.
class Shelves {
 public:
  // The cursor starts one gap in from the top left. With width 256 and spacing 2, a 148 wide
  // region goes at x=2 and moves the cursor to 152; a second one would need 302, so it opens a new
  // row.
  Shelves(int width, int spacing) : _width(width), _spacing(spacing), _x(spacing), _y(spacing) {}
  Slot Place(int w, int h) {
    // A region too wide even for an empty row is still placed and would run past the edge, so Bake
    // compares the width with the body and icon cell sizes first.
    if (_x + w + _spacing > _width) {
      _y += _rowHeight + _spacing;
      _x = _spacing;
      _rowHeight = 0;
    }
    const Slot s{_x, _y, w, h};
    _x += w + _spacing;
    _rowHeight = std::max(_rowHeight, h);
    return s;
  }
  // Includes the row still being filled and a closing gap below it.
  int Height() const { return _y + _rowHeight + _spacing; }

 private:
  int _width, _spacing, _x, _y, _rowHeight = 0;
};

// Adding a half rounds to nearest instead of truncating: 0.5 becomes 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Transparent texels stay as the atlas was cleared (white, alpha 0).
void Blit(const Coverage& layer, const Slot& slot, engine::Image& atlas) {
  const bool shaded = !layer.shade.empty();
  // Nothing is clipped here, so the slot has to be at least as large as the layer and lie inside
  // the atlas.
  for (int y = 0; y < layer.height; ++y) {
    uint8_t* row = &atlas.pixels[(static_cast<size_t>(slot.y + y) * static_cast<size_t>(atlas.width) +
                                  static_cast<size_t>(slot.x)) * 4];
    const float* alpha = &layer.alpha[layer.Index(0, y)];
    const float* shade = shaded ? &layer.shade[layer.Index(0, y)] : nullptr;
    for (int x = 0; x < layer.width; ++x, row += 4) {
      if (alpha[x] <= 0.0f) continue;
      const uint8_t s = shaded ? Byte(shade[x]) : uint8_t{255};
      row[0] = s;
      row[1] = s;
      row[2] = s;
      row[3] = Byte(alpha[x]);
    }
  }
}

std::string Hex(char32_t glyph) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  // Four digits from the low 16 bits, highest nibble first: 0xE9 gives "00e9".
  for (int shift = 12; shift >= 0; shift -= 4) s += digits[(static_cast<uint32_t>(glyph) >> shift) & 0xF];
  return s;
}

}  // namespace

const engine::Image* IconAtlas::Pixels() const {
  const engine::TextureEntry* entry = _texture ? engine::Textures::Get(_texture) : nullptr;
  return entry ? &entry->image : nullptr;
}

// The reference points into _sprites, which Bake clears and refills, so it must not be held across
// another bake.
const engine::Sprite& IconAtlas::SpriteFor(int32_t id) const {
  static const engine::Sprite none;
  return (id >= 0 && id < SpriteCount()) ? _sprites[static_cast<size_t>(id)] : none;
}

IconAtlas::Options IconAtlas::ForFace(int face) {
  Options o;
  face = std::clamp(face, 24, 512);
  const float k = static_cast<float>(face) / static_cast<float>(o.body.face);
  // Scales a whole-number size and rounds it, but never below `least`, so small faces keep usable
  // regions. At half the default face, 5 becomes 3 and a width of 2048 becomes 1024.
  auto px = [k](int v, int least) { return std::max(least, static_cast<int>(std::lround(static_cast<float>(v) * k))); };
  o.body.face = face;
  o.body.radius *= k;
  o.body.outlineWidth = std::max(1.0f, o.body.outlineWidth * k);
  o.body.seamWidth = std::max(1.0f, o.body.seamWidth * k);
  o.body.depth = px(o.body.depth, 2);
  o.icon.cell = px(o.icon.cell, 16);
  o.icon.box = px(o.icon.box, 12);
  o.icon.outlineRadius = std::max(1.0f, o.icon.outlineRadius * k);
  o.icon.accentWidth = px(o.icon.accentWidth, 1);
  o.badge.size = px(o.badge.size, 12);
  o.badge.outlineWidth = std::max(1.0f, o.badge.outlineWidth * k);
  // Narrower rows when the regions are small, so the atlas stays about square.
  o.atlasWidth = std::clamp(px(o.atlasWidth, 256) / 4 * 4, 256, 2048);
  return o;
}

int IconAtlas::FaceForScreen(int pixelHeight, float worldHeight) {
  // Without a usable screen size, the default face is the answer, which also avoids dividing by
  // zero.
  if (pixelHeight <= 0 || worldHeight <= 0) return Options{}.body.face;
  const float face = static_cast<float>(pixelHeight) / worldHeight;
  // 1080 pixels over 9.6 units is 112.5, which ceil makes 113 and the rounding makes 116; 112
  // would stay 112.
  return (static_cast<int>(std::ceil(face)) + 3) / 4 * 4;
}

bool IconAtlas::Bake(TileLookupSettings& catalogue, engine::FontId iconFont) {
  return Bake(catalogue, iconFont, Options{});
}

bool IconAtlas::Bake(TileLookupSettings& catalogue, engine::FontId iconFont, const Options& o) {
  // Checked before any baking: the options alone decide it.
  const int bodyW = o.body.face + 2 * o.body.padding;
  const int bodyH = o.body.face + o.body.depth + 2 * o.body.padding;
  if (o.atlasWidth < bodyW + 2 * o.spacing || o.atlasWidth < o.icon.cell + 2 * o.spacing) {
    engine::Log::Error("IconAtlas", "atlas width " + std::to_string(o.atlasWidth) + " is below one region");
    return false;
  }
  _sprites.clear();
  _placeholders = 0;
  _pixelsPerUnit = static_cast<float>(o.body.face);

  if (!iconFont) engine::Log::Error("IconAtlas", "no icon font; every icon is drawn as a placeholder");
  const Coverage placeholder = IconLayerBaker::Placeholder(o.icon);
  // Glyphs come from the font one at a time (the font renderer is not thread-safe); turning each
  // silhouette into its layers is pure pixel work and is spread over a few threads at start-up.
  std::vector<Coverage> glyphs(catalogue.allData.size());
  std::vector<char> drawn(catalogue.allData.size(), 0);
  std::vector<size_t> missing;
  for (size_t e = 0; e < catalogue.allData.size(); ++e) {
    const TileIconData& entry = catalogue.allData[e];
    drawn[e] = iconFont && entry.glyph != 0 &&
               IconLayerBaker::RasterizeFitted(iconFont, entry.glyph, entry.scale, o.icon, glyphs[e]);
    if (!drawn[e]) {
      ++_placeholders;
      if (iconFont) missing.push_back(e);
    }
  }
  // One placeholder ring is still an icon of its own; two would look alike on the board, and the
  // catalogue only names glyphs of the font, so several missing ones mean the font file is damaged.
  if (missing.size() > 1) {
    const TileIconData& first = catalogue.allData[missing.front()];
    throw engine::AssetError(engine::Fonts::PathOf(iconFont), "",
                             "the icon font lacks " + std::to_string(missing.size()) + " of " +
                                 std::to_string(catalogue.allData.size()) + " catalogue icons (first \"" +
                                 first.keyName + "\", glyph " + Hex(first.glyph) +
                                 "); the file looks damaged, reinstall it");
  }
  if (missing.size() == 1) {
    const TileIconData& entry = catalogue.allData[missing.front()];
    engine::Log::Error("IconAtlas", "icon \"" + entry.keyName + "\": glyph " + Hex(entry.glyph) +
                                        " is not in the icon font; drawn as a placeholder");
  }
  std::vector<IconLayers> icons(catalogue.allData.size());
  {
    const size_t n = icons.size();
    const size_t workers = std::max<size_t>(1, std::min<size_t>({std::thread::hardware_concurrency(), 8, n}));
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t e = next++; e < n; e = next++) icons[e] = IconLayerBaker::Bake(drawn[e] ? glyphs[e] : placeholder, o.icon);
    };
    std::vector<std::thread> pool;
    for (size_t w = 1; w < workers; ++w) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
  }

  // Layout once every size is known; icon layers are only as large as their glyph and rim.
  Shelves shelves(o.atlasWidth, o.spacing);
  Slot bodySlots[3];
  for (Slot& s : bodySlots) s = shelves.Place(bodyW, bodyH);
  Slot badgeSlots[TileRarityCount * 2];
  for (Slot& s : badgeSlots) s = shelves.Place(o.badge.size, o.badge.size);
  std::vector<Slot> iconSlots(icons.size() * 4);
  for (size_t e = 0; e < icons.size(); ++e) {
    for (size_t k = 0; k < 4; ++k) iconSlots[e * 4 + k] = shelves.Place(icons[e].fill.width, icons[e].fill.height);
  }
  const int height = (shelves.Height() + 3) / 4 * 4;

  // Cleared to transparent white, so filtering at region edges blends towards white, not black.
  engine::Image atlas;
  atlas.width = o.atlasWidth;
  atlas.height = height;
  atlas.pixels.resize(static_cast<size_t>(o.atlasWidth) * static_cast<size_t>(height) * 4);
  {
    const uint8_t clear[4] = {0xFF, 0xFF, 0xFF, 0x00};
    uint8_t* p = atlas.pixels.data();
    const size_t total = atlas.pixels.size();
    std::memcpy(p, clear, 4);
    for (size_t done = 4; done < total; done *= 2) std::memcpy(p + done, p, std::min(done, total - done));
  }
  const float ppu = _pixelsPerUnit;
  auto addSprite = [&](const Slot& s, engine::Vec2 pivot) {
    engine::Sprite sprite;
    sprite.region = {static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.w), static_cast<float>(s.h)};
    sprite.pivot = pivot;
    sprite.pixelsPerUnit = ppu;
    _sprites.push_back(sprite);
    return static_cast<SpriteId>(_sprites.size() - 1);
  };

  const TileBodyLayers body = TileBodyBaker::Bake(o.body);
  Blit(body.outline, bodySlots[0], atlas);
  Blit(body.fill, bodySlots[1], atlas);
  Blit(body.side, bodySlots[2], atlas);
  _tileOutline = addSprite(bodySlots[0], body.pivot);
  _tileFill = addSprite(bodySlots[1], body.pivot);
  _tileSide = addSprite(bodySlots[2], body.pivot);

  for (int32_t r = 0; r < TileRarityCount; ++r) {
    const BadgeLayers badge = RarityBadgeBaker::Bake(static_cast<TileRarity>(r), o.badge);
    const auto k = static_cast<size_t>(r);
    Blit(badge.fill, badgeSlots[k * 2], atlas);
    Blit(badge.outline, badgeSlots[k * 2 + 1], atlas);
    catalogue.raritySprites[k] = addSprite(badgeSlots[k * 2], {0.5f, 0.5f});
    catalogue.rarityOutlineSprites[k] = addSprite(badgeSlots[k * 2 + 1], {0.5f, 0.5f});
  }

  for (size_t e = 0; e < icons.size(); ++e) {
    const IconLayers& layers = icons[e];
    const Slot* s = &iconSlots[e * 4];
    Blit(layers.outline, s[0], atlas);
    Blit(layers.fill, s[1], atlas);
    Blit(layers.accent, s[2], atlas);
    Blit(layers.fillFlat, s[3], atlas);
    const SpriteId outline = addSprite(s[0], {0.5f, 0.5f});
    const SpriteId fill = addSprite(s[1], {0.5f, 0.5f});
    const SpriteId accent = addSprite(s[2], {0.5f, 0.5f});
    const SpriteId flat = addSprite(s[3], {0.5f, 0.5f});
    catalogue.allData[e].tileIcon = TileIcon(outline, fill, accent, flat);
  }

  engine::Log::Debug("IconAtlas", "atlas " + std::to_string(atlas.width) + "x" + std::to_string(atlas.height) + ", " +
                                      std::to_string(_sprites.size()) + " sprites");
  // Baked again (a new resolution), the art keeps its texture id: what holds the id stays valid.
  if (_texture) {
    engine::Textures::Update(_texture, std::move(atlas));
  } else {
    _texture = engine::Textures::Create(std::move(atlas), true);
  }
  for (engine::Sprite& sprite : _sprites) sprite.texture = _texture;
  if (++_generation > 1) _rebaked.Raise();
  return true;
}

}  // namespace game
