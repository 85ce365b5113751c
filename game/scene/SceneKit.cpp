#include "game/scene/SceneKit.h"

#include "engine/GameObject.h"
#include "engine/ImageDraw.h"
#include "engine/SpriteRenderer.h"
#include "engine/Collider2D.h"
#include "engine/Textures.h"
#include "game/input/GameButton.h"
#include "game/motion/Puffer.h"
#include "game/palette/PaletteSetterSR.h"
#include "game/palette/PaletteSetterSRSettings.h"
#include "game/palette/PaletteSetterText.h"
#include "game/palette/PaletteSetterTextOutline.h"

namespace game {

namespace {
// A white rounded panel that slices cleanly to any size; panels tint it.
engine::Sprite PanelSprite() {
  // The slice border of 32 is wider than the corner radius of 28, so the rounded corners lie
  // wholly in the unstretched parts. Of the 96 pixels, 96 - 2 * 32 = 32 remain in the middle to
  // stretch. A larger radius needs larger borders.
  const int px = 96;
  const engine::TextureId tex =
      engine::Textures::Create(engine::ImageDraw::RoundedRect(px, px, 28, engine::Color::White()));
  engine::Sprite s{tex, {0, 0, static_cast<float>(px), static_cast<float>(px)}, {0.5f, 0.5f}, 100};
  s.borderLeft = s.borderRight = s.borderTop = s.borderBottom = 32;
  return s;
}
}  // namespace

// Creates a new panel texture each time, so build one kit per scene and pass it around. The
// palette is held by reference and must outlive the kit.
SceneKit::SceneKit(engine::Scene& s, const Palette& p, QIV::EngineHelpers::SoundBank* bank)
    : scene(s), palette(p), panel(PanelSprite()), sounds(bank) {}

// The position is local to the parent. Layer 10 is only a starting value; callers may change it on
// the returned renderer.
engine::TextRenderer& SceneKit::Label(const char* name, engine::Vec3 at, const std::string& text, float size,
                                      engine::Color color, engine::Transform* parent) const {
  engine::GameObject& o = scene.CreateObject(name, parent);
  o.transform().localPosition = at;
  auto& t = o.AddComponent<engine::TextRenderer>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.sortingLayer = 10;
  return t;
}

engine::SpriteRenderer& SceneKit::Panel(engine::GameObject& on, engine::Vec2 size, engine::Color color,
                                        int layer) const {
  auto& sr = on.AddComponent<engine::SpriteRenderer>(panel);
  sr.drawMode = engine::SpriteDrawMode::Sliced;
  sr.size = size;
  sr.color = color;
  sr.sortingLayer = layer;
  return sr;
}

void SceneKit::Paint(engine::SpriteRenderer& sr, PaletteColor c, float alpha) {
  auto& s = sr.gameObject().AddComponent<PaletteSetterSR>();
  s.sr = &sr;
  s.paletteColor = c;
  s.defaultAlpha = alpha;
}

void SceneKit::Paint(engine::SpriteRenderer& sr, PaletteSettingsUIColor c) {
  auto& s = sr.gameObject().AddComponent<PaletteSetterSRSettings>();
  s.sr = &sr;
  s.paletteColor = c;
}

void SceneKit::Paint(engine::TextRenderer& t, PaletteColor c, bool outline) {
  auto& s = t.gameObject().AddComponent<PaletteSetterText>();
  s.text = &t;
  s.paletteColor = c;
  if (outline) {
    // The outline takes the background colour whatever colour the text has, so letters stand out
    // from what lies behind them.
    auto& o = t.gameObject().AddComponent<PaletteSetterTextOutline>();
    o.text = &t;
    o.paletteColor = PaletteColor::Background;
  }
}

GameButton& SceneKit::Bar(engine::Transform& parent, const char* name, float y, const char* text, bool primary,
                          std::function<void()> action) const {
  engine::GameObject& o = scene.CreateObject(name, &parent);
  o.transform().localPosition = {0, y, 0};
  o.AddComponent<engine::BoxCollider2D>(engine::Vec2{3.8f, 1.2f});
  Paint(Panel(o, {3.8f, 1.2f}, primary ? palette.Primary : palette.UIBackground, 10),
        primary ? PaletteColor::Primary : PaletteColor::Background);
  auto& label = Label("Label", {0, 0, 0}, text, 0.52f, primary ? palette.UIBackground : palette.Primary, &o.transform());
  label.sortingOrder = 1;
  // A label longer than its bar (a long translation; "Undo last move" even in English) is drawn
  // smaller rather than past the bar's rounded ends.
  constexpr float room = 3.8f - 0.3f;
  if (const float wide = label.PreferredSize().x; wide > room) label.fontSize *= room / wide;
  Paint(label, primary ? PaletteColor::Secondary : PaletteColor::Primary);
  auto& puffer = o.AddComponent<Puffer>();
  puffer.defaultScale = 1;
  puffer.puffScale = 0.92f;
  auto& button = o.AddComponent<GameButton>();
  button.puffer = &puffer;
  button.pressButton = std::move(action);
  return button;
}

Puffer& SceneKit::GrowingSet(engine::Transform& parent, const char* name, bool fastAnimations) const {
  engine::GameObject& o = scene.CreateObject(name, &parent);
  o.transform().localScale = {0, 0, 0};
  auto& puffer = o.AddComponent<Puffer>();
  // The reverse of Bar: rest is scale 0 and puffed is full size, so an idle group is invisible.
  // The zero scale above matches this resting state from the first frame.
  puffer.defaultScale = 0;
  puffer.puffScale = 1;
  if (fastAnimations) puffer.puffInDuration = puffer.puffOutDuration = 0.02f;
  return puffer;
}

// Every call creates another texture, so keep the returned sprite and reuse it when several discs
// are needed.
engine::Sprite SceneKit::CircleSprite() {
  const int px = 64;
  const engine::TextureId tex = engine::Textures::Create(engine::ImageDraw::Circle(px, engine::Color::White()));
  return engine::Sprite{tex, {0, 0, static_cast<float>(px), static_cast<float>(px)}, {0.5f, 0.5f}, 100};
}

}  // namespace game
