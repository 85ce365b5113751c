/*
 * Places a string's glyphs along a moving pen, using a fixed pool of sprite renderers. UpdateText
 * builds the pool if needed, switches every renderer off, hands them out in text order, then
 * shifts the used ones for the alignment. Start takes the same path with the stored text, so
 * UpdateText may be called before it.
 */
#include "game/text/CustomFontDisplay.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "game/text/CustomFont.h"
#include "game/text/Utf8.h"

namespace game {

void CustomFontDisplay::Start() {
  if (!_poolCreated) Initialize();
  UpdateText(text);
}

void CustomFontDisplay::CreateGlyphPool() {
  _poolCreated = true;
  glyphDisplays.clear();
  const int count = std::clamp(maxCharacters, 0, 256);
  const auto& children = transform().children();
  for (int i = 0; i < count; ++i) {
    // Existing children are taken by index before new objects are made, so building the pool again
    // reuses them.
    engine::GameObject* child = static_cast<size_t>(i) < children.size() ? &children[static_cast<size_t>(i)]->gameObject() : nullptr;
    if (!child) child = &scene().CreateObject("Glyph Display - " + std::to_string(i), &transform());
    auto* sr = child->GetComponent<engine::SpriteRenderer>();
    if (!sr) sr = &child->AddComponent<engine::SpriteRenderer>();
    glyphDisplays.push_back(sr);
  }
}

void CustomFontDisplay::UpdateGlyphDisplaySettings() {
  // The settings are copied, so a later change of tint or sorting shows only after another call.
  for (engine::SpriteRenderer* sr : glyphDisplays) {
    sr->sortingOrder = sortingOrder;
    sr->sortingLayer = sortingLayer;
    sr->color = tint;
  }
}

void CustomFontDisplay::Initialize() {
  CreateGlyphPool();
  UpdateGlyphDisplaySettings();
}

void CustomFontDisplay::UpdateText(const std::string& newText) {
  text = newText;
  if (!_poolCreated) Initialize();
  for (engine::SpriteRenderer* sr : glyphDisplays) sr->SetEnabled(false);
  // Hiding comes before the font test, so without a font the previous text does not stay on show.
  _shown = 0;
  if (!font) return;
  float pen = 0;
  size_t used = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    if (c == U' ') {
      pen += font->DefaultSpaceSpacing * fontSize;
      continue;
    }
    const CustomGlyph* g = font->GetGlyph(c);
    if (!g) {
      if (_toldMissing.insert(c).second) {
        engine::Log::Warning("CustomFont", "No glyph [U+" + std::to_string(static_cast<uint32_t>(c)) + "] in the CustomFont; skipped");
      }
      continue;
    }
    if (used >= glyphDisplays.size()) {
      if (!_toldFull) {
        _toldFull = true;
        engine::Log::Warning("CustomFont", "\"" + text + "\" has more characters than the display's " +
                                               std::to_string(glyphDisplays.size()) + "; cut off");
      }
      // The pen stops here too, so the alignment fits the part that is shown.
      break;
    }
    engine::SpriteRenderer* sr = glyphDisplays[used++];
    sr->sprite = g->GlyphSprite.Sprite;
    sr->SetEnabled(true);
    // At fontSize 2 with kernings 0.05 and 0.25 and no default spacing, the glyph sits at pen +
    // 0.1 and the next starts from pen + 0.6.
    pen += (g->GlyphSprite.CustomFrontKerning + font->DefaultGlyphSpacing) * fontSize;
    sr->transform().localPosition = {pen, 0, 0};
    sr->transform().localScale = {fontSize, fontSize, fontSize};
    pen += (g->GlyphSprite.CustomBackKerning + font->DefaultGlyphSpacing) * fontSize;
  }
  _shown = static_cast<int>(used);
  const float shift = fontAlignment == Alignment::Center ? pen / 2 : fontAlignment == Alignment::Right ? pen : 0;
  if (shift != 0) {
    for (size_t k = 0; k < used; ++k) glyphDisplays[k]->transform().localPosition.x -= shift;
  }
}

}  // namespace game
