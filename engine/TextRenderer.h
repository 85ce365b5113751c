#pragma once
// A text label in world units. fontSize is the em height in world units; glyphs are rasterised at
// the on-screen pixel size, so text stays crisp on high-dpi screens.
// Rich text (when richText is on) understands:
//   <b>..</b>  <color=#RRGGBB[AA]>..</color>  <alpha=#AA>  <size=N%>..</size>  <sup>..</sup>
//   <sprite=N> (sprite N of spriteSheet, one em high)
//   <noparse>..</noparse> (everything inside shown as written: text from outside goes here)
//   <link=ID>..</link> or <link="ID">..</link> (a pressable run; LinkAt finds it under a point)
// Anything else in angle brackets is shown as written.
#include <string>
#include <vector>

#include "engine/Fonts.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

class TextRenderer : public Renderer {
 public:
  std::string text;
  FontId font = 0;      // 0: the default regular font
  FontId boldFont = 0;  // 0: the default bold font
  float fontSize = 0.5f;
  TextAlign align = TextAlign::Center;
  TextVAlign verticalAlign = TextVAlign::Middle;
  float maxWidth = 0;  // world units; 0 = no wrapping
  float lineSpacing = 1.0f;
  float outlineWidth = 0;  // world units
  Color outlineColor = Color::Black();
  bool richText = true;
  // > 0: glyphs are rasterised as if the label's world scale were this, whatever it is now. A label
  // that grows in (a popup opening) then stays on the glyphs of its final size instead of filling a
  // page for every size it passes through.
  float rasterScale = 0;
  std::vector<Sprite> spriteSheet;

  void Submit(DrawList& list) const override;
  // Size of the laid-out text in world units (uses the current camera scale for glyph metrics).
  Vec2 PreferredSize() const;

  struct Char {
    uint32_t codepoint = 0;
    Color color;
    float scale = 1;
    float raise = 0;  // in ems
    bool bold = false;
    int sprite = -1;
    int link = -1;  // index into the link ids Parse collected, or none
  };
  // Public for tests: the styled characters the markup produces (and, when asked, the ids of the
  // links in order of appearance).
  static std::vector<Char> Parse(const std::string& text, bool rich, const Color& base,
                                 std::vector<std::string>* links = nullptr);
  // The id of the link drawn under a world point; "" for none.
  std::string LinkAt(Vec2 world) const;
  // The size glyphs are rasterised at for text drawn `pixels` tall: the next rung of a small
  // ladder, so few sizes are ever cached.
  static int RasterSize(float pixels);
  // The raster size this label draws at now.
  int PixelSize() const;

 private:
  struct Placed {
    const CachedGlyph* glyph = nullptr;
    const Sprite* sprite = nullptr;
    Vec2 pos;  // top-left in world units relative to the label's origin
    Vec2 size;
    Color color;
  };
  struct LinkCell {
    Rect box;  // the character's advance by its line, in the label's units
    int link;
  };
  void Layout(std::vector<Placed>& out, Vec2& size, std::vector<std::string>* links = nullptr,
              std::vector<LinkCell>* cells = nullptr) const;
};

}  // namespace engine
