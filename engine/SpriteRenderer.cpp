/*
 * Turns a sprite into one draw item of textured quads. Submit takes the local rectangle from
 * LocalBounds, cuts it into up to nine cells when slicing, and passes each through a helper that
 * flips, transforms and adds it.
 */
#include "engine/SpriteRenderer.h"

#include "engine/DrawList.h"
#include "engine/GameObject.h"

namespace engine {

// Places the pivot at the local origin: a 2 by 1 sprite with a centred pivot spans -1..1 by
// -0.5..0.5.
Rect SpriteRenderer::LocalBounds() const {
  const Vec2 s = drawMode == SpriteDrawMode::Sliced ? size : sprite.WorldSize();
  return {-sprite.pivot.x * s.x, -sprite.pivot.y * s.y, s.x, s.y};
}

void SpriteRenderer::Submit(DrawList& list) const {
  if (!sprite.Valid() || color.a <= 0) return;
  const TextureEntry* tex = Textures::Get(sprite.texture);
  if (!tex || tex->image.Empty()) return;
  const float tw = static_cast<float>(tex->image.width), th = static_cast<float>(tex->image.height);
  const Affine2 m = gameObject().transform().WorldMatrix();
  const Rect b = LocalBounds();
  const Rect& r = sprite.region;

  list.BeginItem(sortingLayer, sortingOrder, sprite.texture, this);
  auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    if (flipX) {  // mirror about the bounds' centre
      // Holds twice the centre, so bounds from -1 to 3 give 2 and x = 0 moves to 2. Cells swap
      // places as well, so a sliced sprite mirrors as a whole.
      const float cx2 = 2 * b.x + b.width;
      x0 = cx2 - x0;
      x1 = cx2 - x1;
    }
    if (flipY) {
      const float cy2 = 2 * b.y + b.height;
      y0 = cy2 - y0;
      y1 = cy2 - y1;
    }
    const Vec2 c[4] = {m.Apply({x0, y0}), m.Apply({x1, y0}), m.Apply({x1, y1}), m.Apply({x0, y1})};
    // v0 is the bottom edge of the region in image rows (larger row index).
    list.AddQuad(c, {u0 / tw, v1 / th}, {u1 / tw, v0 / th}, color);
  };

  if (drawMode == SpriteDrawMode::Simple || !sprite.HasBorder()) {
    quad(b.x, b.y, b.XMax(), b.YMax(), r.x, r.YMax(), r.XMax(), r.y);
  } else {
    // Borders in world units, shrunk evenly when the target is smaller than both borders.
    const float ppu = sprite.pixelsPerUnit;
    float l = sprite.borderLeft / ppu, rt = sprite.borderRight / ppu;
    float bt = sprite.borderBottom / ppu, tp = sprite.borderTop / ppu;
    if (l + rt > b.width && l + rt > 0) {
      // Borders of 2 and 2 in a width of 3 get k = 0.75 and become 1.5 each.
      const float k = b.width / (l + rt);
      l *= k;
      rt *= k;
    }
    if (bt + tp > b.height && bt + tp > 0) {
      const float k = b.height / (bt + tp);
      bt *= k;
      tp *= k;
    }
    const float xs[4] = {b.x, b.x + l, b.XMax() - rt, b.XMax()};
    const float ys[4] = {b.y, b.y + bt, b.YMax() - tp, b.YMax()};
    // Texture cuts pair with xs by index and keep the full border, so a shrunken corner still
    // shows its whole image.
    const float us[4] = {r.x, r.x + sprite.borderLeft, r.XMax() - sprite.borderRight, r.XMax()};
    // Image rows grow downwards: the bottom of the region is r.YMax().
    const float vs[4] = {r.YMax(), r.YMax() - sprite.borderBottom, r.y + sprite.borderTop, r.y};
    for (int iy = 0; iy < 3; ++iy) {
      for (int ix = 0; ix < 3; ++ix) {
        // Skips cells without area, such as those of a missing border or a squeezed-out centre.
        if (xs[ix + 1] <= xs[ix] || ys[iy + 1] <= ys[iy]) continue;
        quad(xs[ix], ys[iy], xs[ix + 1], ys[iy + 1], us[ix], vs[iy], us[ix + 1], vs[iy + 1]);
      }
    }
  }
  list.EndItem();
}

}  // namespace engine
