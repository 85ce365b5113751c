#include "game/settings/SettingsPanel.h"

#include <array>
#include <string>

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ScreenStack.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Translate.h"
#include "game/input/GameButton.h"
#include "game/input/KeyTarget.h"
#include "game/motion/Mover.h"
#include "game/motion/MotionPresets.h"
#include "game/motion/Puffer.h"
#include "game/motion/SelectionSlider.h"
#include "game/motion/SpriteFader.h"
#include "game/palette/PaletteManager.h"
#include "game/palette/PaletteSetterSR.h"
#include "game/palette/PaletteSetterSRSettings.h"
#include "game/palette/PaletteSetterTextSettings.h"
#include "game/screens/MenuFlow.h"
#include "game/screens/ScreenTags.h"
#include "game/settings/SettingsManager.h"
#include "game/settings/ToggleSlider.h"
#include "game/shapes/OutlineRect.h"
#include "game/text/CustomFont.h"
#include "game/text/CustomFontDisplay.h"
#include "game/text/MinReadableText.h"
#include "game/text/TextAnimator.h"
#include "sdk/enginehelpers/SoundBank.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr int kLayer = 30;  // above the board, the hand and the level texts
constexpr float kWidth = SettingsPanel::Width;
constexpr const char* kPaletteNames[4] = {engine::N_("Cream"), engine::N_("Night"), engine::N_("Paper"), engine::N_("Sunset")};

struct Builder {
  engine::Scene& scene;
  const SettingsPanel::Art& art;

  engine::SpriteRenderer& Sprite(const char* name, engine::Transform* parent, Vec3 at, Vec2 size, int order,
                                 const engine::Sprite& sprite) {
    GameObject& o = scene.CreateObject(name, parent);
    o.transform().localPosition = at;
    auto& sr = o.AddComponent<engine::SpriteRenderer>(sprite);
    // Sliced drawing takes its dimensions from size, so one panel sprite serves for the wide
    // background and the small dots without scaling the transform.
    sr.drawMode = engine::SpriteDrawMode::Sliced;
    sr.size = size;
    sr.sortingLayer = kLayer;
    sr.sortingOrder = order;
    return sr;
  }

  // Leaves the colour to a palette setter, so the sprite can follow palette changes. Sprites that
  // must keep their own colour, such as the shade and the swatches, are not passed through here.
  engine::SpriteRenderer& Settings(engine::SpriteRenderer& sr, PaletteSettingsUIColor c) {
    auto& s = sr.gameObject().AddComponent<PaletteSetterSRSettings>();
    s.sr = &sr;
    s.paletteColor = c;
    return sr;
  }

  engine::TextRenderer& Text(const char* name, engine::Transform* parent, Vec3 at, const std::string& text, float size,
                             PaletteSettingsUIColor c, int order, engine::TextAlign align = engine::TextAlign::Center) {
    GameObject& o = scene.CreateObject(name, parent);
    o.transform().localPosition = at;
    auto& t = o.AddComponent<engine::TextRenderer>();
    t.text = text;
    t.fontSize = size;
    t.align = align;
    t.sortingLayer = kLayer;
    t.sortingOrder = order;
    auto& s = o.AddComponent<PaletteSetterTextSettings>();
    s.text = &t;
    s.paletteColor = c;
    // The panel is scaled down to fit a short window: its labels, which have room to their right,
    // keep a body size. A swatch's name or a button's label has no room to grow in its box.
    if (size >= 0.5f) {
      auto& readable = o.AddComponent<MinReadableText>();
      readable.text = &t;
    }
    return t;
  }

  // A pressable panel: collider, press puff, and the panel's menu screen as its only state.
  GameButton& Button(GameObject& o, Vec2 size, std::function<void()> press) {
    o.AddComponent<engine::BoxCollider2D>(size);
    auto& puffer = o.AddComponent<Puffer>();
    MotionPresets::Shipped().Apply("panelButton", puffer);
    auto& b = o.AddComponent<GameButton>();
    b.puffer = &puffer;
    b.onlyInMenu = true;
    b.requiredMenuScreen = MenuScreen::Settings;
    b.pressButton = std::move(press);
    return b;
  }

  OutlineRect& Outlined(const char* name, engine::Transform* parent, Vec3 at, Vec2 size, PaletteColor fill,
                        PaletteColor outline, int order, float thickness = 0.12f) {
    GameObject& o = scene.CreateObject(name, parent);
    o.transform().localPosition = at;
    auto& fillSr = Sprite("Fill", &o.transform(), {}, size, order, art.panel);
    // The outline sits one order behind the fill: with order 3 it is drawn at 2. Callers have to
    // keep that lower order free of other parts.
    auto& outlineSr = Sprite("Outline", &o.transform(), {}, size, order - 1, art.panel);
    auto& rect = o.AddComponent<OutlineRect>();
    rect.fillSR = &fillSr;
    rect.outlineSR = &outlineSr;
    rect.baseSize = size;
    rect.outlineThickness = thickness;
    rect.sortingOrder = order;
    rect.fillColor = fill;
    rect.outlineColor = outline;
    // Called last, once the sprites, sizes and colours it works from have been filled in.
    rect.ApplySettings();
    return rect;
  }

  ToggleSlider& Toggle(const char* name, engine::Transform* parent, Vec3 at, std::function<void()> press) {
    GameObject& o = scene.CreateObject(name, parent);
    o.transform().localPosition = at;
    auto& back = Sprite("Backdrop", &o.transform(), {}, {1.4f, 0.7f}, 5, art.panel);
    auto& backSetter = back.gameObject().AddComponent<PaletteSetterSR>();
    backSetter.sr = &back;
    GameObject& knob = scene.CreateObject("Knob", &o.transform());
    auto& knobSr = knob.AddComponent<engine::SpriteRenderer>(art.circle);
    knobSr.sortingLayer = kLayer;
    knobSr.sortingOrder = 6;
    knob.transform().localScale = {0.56f / knobSr.sprite.WorldSize().x, 0.56f / knobSr.sprite.WorldSize().y, 1};
    auto& knobSetter = knob.AddComponent<PaletteSetterSR>();
    knobSetter.sr = &knobSr;
    knobSetter.paletteColor = PaletteColor::Background;
    auto& knobMover = knob.AddComponent<Mover>();
    MotionPresets::Shipped().Apply("toggleKnob", knobMover);
    // The mover's object stays at scale 1 (its moves size it back to 1); the art under it is smaller.
    GameObject& top = scene.CreateObject("KnobTop", &knob.transform());
    GameObject& topArt = scene.CreateObject("KnobTopArt", &top.transform());
    auto& topSr = topArt.AddComponent<engine::SpriteRenderer>(art.circle);
    topSr.sortingLayer = kLayer;
    topSr.sortingOrder = 7;
    topArt.transform().localScale = {0.6f, 0.6f, 1};
    auto& topSetter = topArt.AddComponent<PaletteSetterSR>();
    topSetter.sr = &topSr;
    auto& topMover = top.AddComponent<Mover>();
    MotionPresets::Shipped().Apply("toggleKnob", topMover);
    auto& toggle = o.AddComponent<ToggleSlider>();
    toggle.knobMover = &knobMover;
    toggle.knobTopMover = &topMover;
    toggle.toggleDistance = 0.35f;
    toggle.backdrop = &backSetter;
    toggle.knobAccent = &topSetter;
    Button(o, {1.6f, 0.9f}, std::move(press));
    return toggle;
  }
};

// Where each part of the panel is built: the panel, its sliding content and the settings it drives.
struct Parts {
  Builder& b;
  SettingsPanel& panel;
  SettingsManager& settings;
  engine::Transform* c;
  engine::Scene& scene = b.scene;
  const SettingsPanel::Art& art = b.art;
};

void BuildBackdrop(const Parts& p) {
  Builder& b = p.b;
  SettingsPanel& panel = p.panel;
  engine::Transform* c = p.c;
  const SettingsPanel::Art& art = p.art;
  GameObject& root = panel.gameObject();
  // Dims the board under the panel (the same in every palette); it fades while the panel slides.
  auto& shade = b.Sprite("Shade", &root.transform(), {0, 0, 0}, {40, 40}, -20, art.panel);
  shade.color = {0, 0, 0, 0};
  auto& fader = shade.gameObject().AddComponent<SpriteFader>();
  fader.sr = &shade;
  fader.revealColor = {0, 0, 0, 0.45f};
  fader.hiddenColor = {0, 0, 0, 0};
  fader.inDuration = fader.outDuration = 0.25f;
  panel.shade = &fader;
  b.Settings(b.Sprite("Back", c, {0, -0.55f, 0}, {kWidth, SettingsPanel::Height}, 0, art.panel), PaletteSettingsUIColor::Background);
  b.Text("Title", c, {0, 5.0f, 0}, engine::tr("<b>Settings</b>"), 0.8f, PaletteSettingsUIColor::Text, 2);
}

void BuildSwitches(const Parts& p) {
  Builder& b = p.b;
  SettingsManager& settings = p.settings;
  engine::Transform* c = p.c;
  // Sound and haptics rows.
  const float rowX = -kWidth / 2 + 0.7f;
  b.Text("SoundLabel", c, {rowX, 3.5f, 0}, engine::tr("Sound"), 0.55f, PaletteSettingsUIColor::Text, 2, engine::TextAlign::Left);
  b.Text("HapticsLabel", c, {rowX, 2.2f, 0}, engine::tr("Haptics"), 0.55f, PaletteSettingsUIColor::Text, 2, engine::TextAlign::Left);
  settings.soundToggle = &b.Toggle("SoundToggle", c, {2.4f, 3.5f, 0}, [&settings] { settings.PressSoundButton(); });
  settings.hapticToggle = &b.Toggle("HapticsToggle", c, {2.4f, 2.2f, 0}, [&settings] { settings.PressHapticsButton(); });
}

void BuildSwatches(const Parts& parts, QIV::EngineHelpers::SoundBank* sounds) {
  Builder& b = parts.b;
  SettingsPanel& panel = parts.panel;
  SettingsManager& settings = parts.settings;
  engine::Transform* c = parts.c;
  engine::Scene& scene = parts.scene;
  const SettingsPanel::Art& art = parts.art;
  const float rowX = -kWidth / 2 + 0.7f;
  // Palette swatches: each shows its own palette, whatever the current one is.
  b.Text("ColoursLabel", c, {rowX, 0.95f, 0}, engine::tr("Colours"), 0.55f, PaletteSettingsUIColor::Text, 2, engine::TextAlign::Left);
  GameObject& row = scene.CreateObject("PaletteRow", c);
  row.transform().localPosition = {0, -0.45f, 0};
  const std::array<float, 4> xs = {-2.55f, -0.85f, 0.85f, 2.55f};
  auto& slider = row.AddComponent<SelectionSlider>();
  slider.selectionBG = &b.Outlined("SliderBG", &row.transform(), {}, {6.9f, 1.9f}, PaletteColor::LightGray,
                                   PaletteColor::LightGray, 1, 0.0f);
  slider.selectionBG->gameObject().SetActive(true);
  slider.selectionBox = &b.Outlined("SelectionBox", &row.transform(), {}, {1.6f, 1.6f}, PaletteColor::Accent,
                                    PaletteColor::Accent, 3, 0.0f);
  slider.xPositions.assign(xs.begin(), xs.end());
  slider.xSizes = {1.6f, 1.6f, 1.6f, 1.6f};
  slider.ySize = 1.6f;
  slider.toggleIfNoChange = false;
  slider.finishAnimationDuration = 0.15f;
  if (sounds) slider.toggle = &sounds->Group("sliderTick");
  slider.onChangeIndex = [&settings](int i) { settings.PressPaletteButton(i); };
  panel.paletteSlider = &slider;
  for (size_t i = 0; i < 4; ++i) {
    const Palette& p = settings.palettes[i];
    GameObject& swatch = scene.CreateObject("Swatch" + std::to_string(i), &row.transform());
    swatch.transform().localPosition = {xs[i], 0, 0};
    // The slider takes the pointer's drags; the keyboard's cursor stands on each swatch instead
    // (as wide as the slider's cell, so the name under it fits in every language).
    swatch.AddComponent<engine::BoxCollider2D>(engine::Vec2{1.7f, 1.6f});
    swatch.AddComponent<KeyTarget>().action = [&slider, i] { slider.ChangeIndex(static_cast<int>(i)); };
    b.Sprite("Face", &swatch.transform(), {}, {1.3f, 1.3f}, 5, art.panel).color = p.Background;
    const engine::Color dots[3] = {p.GetColor(0), p.GetColor(3), p.GetColor(5)};
    for (int d = 0; d < 3; ++d) {
      auto& dot = b.Sprite("Dot", &swatch.transform(), {-0.36f + 0.36f * static_cast<float>(d), -0.3f, 0},
                           {0.28f, 0.28f}, 6, art.panel);
      dot.color = dots[d];
    }
    GameObject& check = scene.CreateObject("Check", &swatch.transform());
    check.transform().localPosition = {0, 0.2f, 0};
    auto& mark = check.AddComponent<engine::TextRenderer>();
    mark.text = "<b>\xE2\x9C\x93</b>";  // a check mark
    mark.fontSize = 0.6f;
    mark.color = p.Primary;
    mark.sortingLayer = kLayer;
    mark.sortingOrder = 7;
    settings.paletteItems[i].enabledCheckmark = &check;
    b.Text("Name", &swatch.transform(), {0, -1.05f, 0}, engine::tr(kPaletteNames[i]), 0.34f, PaletteSettingsUIColor::Text, 2);
  }
  settings.onPaletteChanged = [&slider](int i) {
    if (!slider.InTouch() && slider.CurrentIndex() != i) slider.SetIndexImmediate(i, true);
  };
}

void BuildButtons(const Parts& p) {
  Builder& b = p.b;
  SettingsPanel& panel = p.panel;
  SettingsManager& settings = p.settings;
  engine::Transform* c = p.c;
  // Rules, legal, close.
  auto button = [&](const char* name, float x, float y, float width, const char* label, float size,
                    std::function<void()> press) -> GameObject& {
    OutlineRect& r = b.Outlined(name, c, {x, y, 0}, {width, 0.85f}, PaletteColor::Secondary, PaletteColor::Primary, 3, 0.1f);
    b.Text("Label", &r.transform(), {0, 0, 0}, label, size, PaletteSettingsUIColor::Text, 5);
    b.Button(r.gameObject(), {width, 0.85f}, std::move(press));
    return r.gameObject();
  };
  auto wide = [&](const char* name, float y, const char* label, std::function<void()> press) -> GameObject& {
    return button(name, 0, y, 5.6f, label, 0.45f, std::move(press));
  };
  // The rules and the player's record share a row.
  button("HowToPlay", -1.45f, -2.5f, 2.7f, engine::tr("How to play"), 0.4f, [&settings] { settings.PressHowToPlayButton(); });
  button("Statistics", 1.45f, -2.5f, 2.7f, engine::tr("Statistics"), 0.4f, [&panel] {
    if (panel.onStatistics) panel.onStatistics();
  });
  wide("Legal", -3.55f, engine::tr("Privacy & terms"), [&settings] { settings.OpenLegalDialog(); });
  // Gives up the board in play for a fresh one: the panel closes first, so the new board is seen.
  panel.resetLevel = &wide("ResetLevel", -4.6f, engine::tr("Reset level"), [&panel] {
    panel.Close();
    if (panel.onResetLevel) panel.onResetLevel();
  });
  wide("Close", -5.65f, engine::tr("<b>Done</b>"), [&panel] { panel.Close(); });
}

void BuildFoot(const Parts& p) {
  Builder& b = p.b;
  SettingsPanel& panel = p.panel;
  SettingsManager& settings = p.settings;
  engine::Transform* c = p.c;
  engine::Scene& scene = p.scene;
  const SettingsPanel::Art& art = p.art;
  // A panel without the rules popup wired (the panel on its own) types a short note instead.
  engine::TextRenderer& noteText = b.Text("Note", c, {-kWidth / 2 + 0.4f, -6.45f, 0}, "", 0.3f,
                                          PaletteSettingsUIColor::Text, 2, engine::TextAlign::Left);
  auto& note = noteText.gameObject().AddComponent<TextAnimator>();
  note.textbox = &noteText;
  note.duration = 0.4f;
  note.customEraseSpeed = true;
  note.eraseSpeed = 0.25f;
  panel.note = &note;
  if (!settings.howToPlay) settings.howToPlay = [&panel] { panel.ShowNote(engine::tr("The rules are on their way.")); };

  if (art.digits && !art.digits->Glyphs.empty()) {
    GameObject& version = scene.CreateObject("Version", c);
    version.transform().localPosition = {kWidth / 2 - 0.35f, -6.6f, 0};
    auto& line = version.AddComponent<CustomFontDisplay>();
    line.font = art.digits;
    line.fontSize = 0.28f;
    auto& readable = version.AddComponent<MinReadableText>();
    readable.fontSize = line.fontSize;
    readable.minPixels = MinReadableText::MinSmallPixels;
    line.fontAlignment = Alignment::Right;
    line.sortingLayer = kLayer;
    line.sortingOrder = 2;
    line.maxCharacters = 12;
    line.tint = {0.55f, 0.55f, 0.6f, 1};  // readable on light and dark panels alike
    line.text = std::string("v") + TILESTACK_VERSION;
  }
}

}  // namespace

SettingsPanel& SettingsPanel::Build(engine::Scene& scene, SettingsManager& settings, const Art& art,
                                    QIV::EngineHelpers::SoundBank* sounds) {
  Builder b{scene, art};
  GameObject& root = scene.CreateObject("SettingsPanel");
  auto& panel = root.AddComponent<SettingsPanel>();
  panel.settings = &settings;
  GameObject& content = scene.CreateObject("Content", &root.transform());
  content.transform().localPosition = {0, panel.hiddenY, 0};
  panel.content = &content;
  panel.slide = &content.AddComponent<Mover>();
  MotionPresets::Shipped().Apply("settingsSlide", *panel.slide);
  if (sounds) panel.slideSound = &sounds->Group("panelSlide");
  engine::Transform* c = &content.transform();

  const Parts parts{b, panel, settings, c};
  BuildBackdrop(parts);
  BuildSwitches(parts);
  BuildSwatches(parts, sounds);
  BuildButtons(parts);
  BuildFoot(parts);

  root.SetActive(false);
  return panel;
}

void SettingsPanel::Open() {
  if (_open || !MenuFlow::Shared().Apply(MenuEvent::OpenSettings)) return;
  _open = true;
  StopRoutine(_hide);
  gameObject().SetActive(true);
  // The top screen while open: its buttons answer and nothing under it does, except the buttons
  // that toggle the panels (the gear closes it again).
  engine::ScreenStack::Shared().Push({this, "Settings", ScreenTags::Menu, true, &gameObject(), [this] { Close(); }},
                                     passThrough);
  if (paletteSlider) paletteSlider->SetIndexImmediate(SettingsManager::PaletteIndex(), true);
  // A won or lost level is left through its own screen, never reset from here.
  if (resetLevel) resetLevel->SetActive(!resetLevelAllowed || resetLevelAllowed());
  if (slideSound) slideSound->PlayRandom();
  if (slide) slide->SetPosition({0, 0, 0}, false, false);
  if (shade) shade->FadeIn(0);
  if (onOpenChanged) onOpenChanged(true);
}

void SettingsPanel::Close() {
  if (!_open) return;
  _open = false;
  // Only its own entry leaves the stack: a screen opened over it stays.
  engine::ScreenStack::Shared().Remove(this);
  MenuFlow::Shared().Apply(MenuEvent::CloseSettings);
  if (slideSound) slideSound->PlayRandom();
  if (slide) slide->SetPosition({0, hiddenY, 0}, false, false);
  if (shade) shade->FadeOut(0);
  _hide = StartRoutine(HideWhenOut());
  if (onOpenChanged) onOpenChanged(false);
}

// The stack entry is keyed by this object's address and would dangle if the panel were destroyed
// while open.
void SettingsPanel::OnDestroy() { engine::ScreenStack::Shared().Remove(this); }

void SettingsPanel::ShowNote(const std::string& text) {
  if (!note) return;
  // Stops the previous note's timer, so a second press gets the full display time instead of being
  // erased early.
  StopRoutine(_noteRoutine);
  note->SetText(text, false, false);
  _noteRoutine = StartRoutine(EraseNoteLater());
}

engine::Routine SettingsPanel::EraseNoteLater() {
  // The note stands for 2.5 seconds, counted from the start of its typing, and is then erased; the
  // text is emptied 0.3 seconds later, 2.8 in all.
  co_await engine::WaitSeconds{2.5f};
  if (note) note->EraseText(false, false);
  // The same note again later types in again.
  co_await engine::WaitSeconds{0.3f};
  if (note) note->SetText("", true, false);
}

engine::Routine SettingsPanel::HideWhenOut() {
  // The condition captures a copy of the mover's pointer. Without a mover there is nothing to wait
  // for and the root is deactivated at once.
  if (slide) co_await engine::WaitUntil{[m = slide] { return !m->Moving(); }};
  gameObject().SetActive(false);
}

}  // namespace game
