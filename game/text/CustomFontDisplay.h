#pragma once
// Lays out a string in a sprite font with a pool of sprite renderers (one per character, made
// once). A character the font lacks is logged once per font and skipped; characters beyond the
// pool are cut off, also logged once.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class CustomFont;

enum class Alignment { Left = 0, Center = 1, Right = 2 };

class CustomFontDisplay : public engine::Component {
 public:
  CustomFontDisplay() { SetReceivesFrameCalls(false); }
  std::shared_ptr<const CustomFont> font;
  float fontSize = 1;
  Alignment fontAlignment = Alignment::Center;
  int sortingOrder = 0;
  int sortingLayer = 0;
  engine::Color tint = engine::Color::White();
  int maxCharacters = 15;
  std::string text;

  void Initialize();
  void CreateGlyphPool();
  void UpdateGlyphDisplaySettings();
  void UpdateText(const std::string& newText);

  const std::vector<engine::SpriteRenderer*>& GlyphDisplays() const { return glyphDisplays; }
  // Characters shown by the last UpdateText.
  int ShownCount() const { return _shown; }

 protected:
  void Start() override;

 private:
  std::vector<engine::SpriteRenderer*> glyphDisplays;
  bool _poolCreated = false;
  int _shown = 0;
  std::set<char32_t> _toldMissing;
  bool _toldFull = false;
};

}  // namespace game
