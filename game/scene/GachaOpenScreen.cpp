#include "game/scene/GachaOpenScreen.h"

#include <cmath>
#include <functional>

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Overlay.h"
#include "engine/ParticleEmitter.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Translate.h"
#include "game/art/CapsuleArt.h"
#include "game/art/CapsuleArtBaker.h"
#include "game/art/IconAtlas.h"
#include "game/capsules/Crank.h"
#include "game/capsules/GachaMachineDisplay.h"
#include "game/capsules/GachaOpenManager.h"
#include "game/catalogue/TileLookupSettings.h"
#include "game/display/TileDisplay.h"
#include "game/display/TileTemplate.h"
#include "game/input/GameButton.h"
#include "game/motion/MotionPresets.h"
#include "game/motion/Mover.h"
#include "game/motion/Puffer.h"
#include "game/motion/Shaker.h"
#include "game/motion/SineLightGlow.h"
#include "game/palette/PaletteSetterSR.h"
#include "game/scene/GameLayout.h"
#include "sdk/enginehelpers/SoundBank.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec3;

// Everything the screen draws sits above the board, the hand and the level screens; the kit's
// parts come on layer 10, so the whole tree is lifted once it is built.
void LiftLayers(engine::Transform& t, int by) {
  // One object may carry several renderers, as the capsule's top half does with fill, outline and
  // shine, so the loop goes through all components instead of asking for one. The lift is added to
  // the current layer, so running this twice over the same tree would raise it twice.
  for (const auto& c : t.gameObject().components()) {
    if (auto* r = dynamic_cast<engine::Renderer*>(c.get())) r->sortingLayer += by;
  }
  for (engine::Transform* child : t.children()) LiftLayers(*child, by);
}

// Adds a new renderer on each call, so calling it again on the same object stacks sprites that
// only their order tells apart. The layer is left alone for LiftLayers.
engine::SpriteRenderer& Sprite(GameObject& on, const engine::Sprite& s, engine::Color c, int order) {
  auto& sr = on.AddComponent<engine::SpriteRenderer>(s);
  sr.color = c;
  sr.sortingOrder = order;
  return sr;
}

// Rays and a glow from the centre, fading outwards, as coloured triangles: no texture is stretched
// (SDL's software renderer has crashed on a large stretched texture crossing the window).
engine::MeshRenderer& Sunbeam(GameObject& on, float radius, engine::Color color) {
  constexpr float kPi = 3.14159265358979f;
  constexpr int kRays = 12, kRim = 48;
  auto& mesh = on.AddComponent<engine::MeshRenderer>();
  mesh.color = color;
  // The vertex colours are all white and differ only in alpha, which leaves the hue to mesh.color
  // and lets the glow and the rays fade to nothing at their outer ends.
  const engine::Color centre{1, 1, 1, 0.9f}, glowRim{1, 1, 1, 0}, rayEdge{1, 1, 1, 0};
  // The glow: a fan from the centre to a rim at half the radius.
  mesh.vertices.push_back({{0, 0}, centre, {}});
  for (int k = 0; k < kRim; ++k) {
    // Rim vertices take indices 1 to 48, after the centre at 0. With a radius of 2.25 they lie
    // about 1.24 units out.
    const float a = 2 * kPi * static_cast<float>(k) / kRim;
    mesh.vertices.push_back({{std::cos(a) * radius * 0.55f, std::sin(a) * radius * 0.55f}, glowRim, {}});
  }
  for (uint32_t k = 0; k < kRim; ++k) {
    // The modulo closes the circle: for k = 47 the triangle is 0, 48, 1.
    mesh.indices.insert(mesh.indices.end(), {0u, 1 + k, 1 + (k + 1) % kRim});
  }
  // The rays: narrow wedges from the centre, full strength there, gone at the tip.
  for (int r = 0; r < kRays; ++r) {
    // Here w is half a ray's width. Twelve rays stand 30 degrees apart and w is 6.75 degrees, so
    // each ray covers 13.5 degrees and leaves a gap of 16.5 to the next.
    const float a = 2 * kPi * static_cast<float>(r) / kRays, w = kPi / kRays * 0.45f;
    // Has to be read before the three vertices are pushed, because it is the index of the first of
    // them: 49 for the first ray, 52 for the second.
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({{0, 0}, engine::Color{1, 1, 1, 0.5f}, {}});
    mesh.vertices.push_back({{std::cos(a - w) * radius, std::sin(a - w) * radius}, rayEdge, {}});
    mesh.vertices.push_back({{std::cos(a + w) * radius, std::sin(a + w) * radius}, rayEdge, {}});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
  }
  return mesh;
}

// Also puts the object at its rest scale at once, so a part with rest 0 is hidden before any puff
// has run and one with rest 1 is visible. With fast set, both durations are written here, so a
// caller that wants its own must set them after this call.
Puffer& AddPuffer(GameObject& o, float rest, float grown, bool fast) {
  auto& p = o.AddComponent<Puffer>();
  p.defaultScale = rest;
  p.puffScale = grown;
  if (fast) p.puffInDuration = p.puffOutDuration = 0.02f;
  o.transform().localScale = {rest, rest, rest};
  return p;
}

// A puffer from a named preset; fast animations grow and shrink at once.
Puffer& AddPuffer(GameObject& o, const char* preset, bool fast) {
  auto& p = o.AddComponent<Puffer>();
  MotionPresets::Shipped().Apply(preset, p);
  if (fast) p.puffInDuration = p.puffOutDuration = 0.02f;
  return p;
}

// Sets only colours and order; everything else keeps the emitter's defaults until the caller
// changes it. An end colour with alpha 0 makes the particles fade out, any other makes them change
// hue.
engine::ParticleEmitter& Sparks(GameObject& on, engine::Color from, engine::Color to, int order) {
  auto& e = on.AddComponent<engine::ParticleEmitter>();
  e.startColor = from;
  e.endColor = to;
  e.sortingOrder = order;
  return e;
}

// What every part of the screen is built with.
struct Parts {
  const SceneKit& kit;
  GachaOpenManager& m;
  const CapsuleArt::Sprites& s;
  GameObject& root;
  bool fast;
  engine::Scene& scene = kit.scene;
  const Palette& pal = kit.palette;
};

// The machine's pieces the rarity skin and the sparks are hung on.
struct Machine {
  GameObject* machine = nullptr;
  GameObject* mover = nullptr;
  GameObject* emblem = nullptr;
  GameObject* crankObject = nullptr;
  engine::SpriteRenderer *glassSR = nullptr, *ballsSR = nullptr, *bodyFill = nullptr, *bodyOutline = nullptr;
  engine::SpriteRenderer *knobFill = nullptr, *knobOutline = nullptr;
};

void BuildCover(const Parts& p) {
  const SceneKit& kit = p.kit;
  GachaOpenManager& m = p.m;
  engine::Scene& scene = p.scene;
  const Palette& pal = p.pal;
  GameObject& root = p.root;
  const bool fast = p.fast;
  // The cover hides the board behind the machine.
  GameObject& cover = scene.CreateObject("ScreenCover", &root.transform());
  engine::Color coverColor = pal.Background;
  coverColor.a = 0.97f;
  kit.Panel(cover, {400, 400}, coverColor, 0);  // recoloured from the palette at each opening; wider than any screen
  m.screenCoverPuffer = &AddPuffer(cover, 0, 1, fast);
}

Machine BuildMachine(const Parts& p) {
  GachaOpenManager& m = p.m;
  engine::Scene& scene = p.scene;
  const Palette& pal = p.pal;
  GameObject& root = p.root;
  const bool fast = p.fast;
  const CapsuleArt::Sprites& s = p.s;
  // The machine: Mover (rolls in) > Shaker (jitters about its parent's origin) > the pulsing body.
  GameObject& machine = scene.CreateObject("GachaMachine", &root.transform());
  machine.transform().localPosition = {0, 0.5f, 0};
  GameObject& mover = scene.CreateObject("MachineMover", &machine.transform());
  auto& mv = mover.AddComponent<Mover>();
  MotionPresets::Shipped().Apply("machineRollIn", mv);
  if (fast) mv.duration = 0.02f;
  mv.curve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  m.gachaMover = &mv;
  GameObject& shake = scene.CreateObject("MachineShake", &mover.transform());
  auto& shaker = shake.AddComponent<Shaker>();
  MotionPresets::Shipped().Apply("machine", shaker);
  m.gachaShaker = &shaker;
  GameObject& bodyObject = scene.CreateObject("MachineBody", &shake.transform());
  m.gachaBGPuffer = &AddPuffer(bodyObject, 1, 1.03f, fast);
  MotionPresets::Shipped().Apply("machinePulse", *m.gachaBGPuffer);
  GameObject& glassObject = scene.CreateObject("Glass", &bodyObject.transform());
  engine::Color glassTint = pal.Background;
  glassTint.a = 0.55f;
  auto& glassSR = Sprite(glassObject, s.glass, glassTint, 0);
  auto& ballsSR = Sprite(scene.CreateObject("Capsules", &bodyObject.transform()), s.balls, pal.Secondary, 1);
  engine::Color glint = engine::Color::White();
  glint.a = 0.6f;
  Sprite(scene.CreateObject("Glint", &bodyObject.transform()), s.glint, glint, 2);
  auto& bodyFill = Sprite(scene.CreateObject("BodyFill", &bodyObject.transform()), s.bodyFill, pal.Green, 3);
  engine::Color chute = pal.Primary;
  chute.a = 0.85f;
  Sprite(scene.CreateObject("Chute", &bodyObject.transform()), s.chute, chute, 4);
  auto& bodyOutline = Sprite(scene.CreateObject("BodyOutline", &bodyObject.transform()), s.bodyOutline, pal.Primary, 5);
  // The machine's rarity badge, on the base above the crank.
  GameObject& emblem = scene.CreateObject("Emblem", &bodyObject.transform());
  emblem.transform().localPosition = {-1.3f, CapsuleArtBaker::CrankY, 0};
  emblem.transform().localScale = {2.4f, 2.4f, 1};
  GameObject& crankObject = scene.CreateObject("Crank", &bodyObject.transform());
  crankObject.transform().localPosition = {0, CapsuleArtBaker::CrankY, 0};
  auto& crank = crankObject.AddComponent<Crank>();
  if (fast) crank.defaultDuration = crank.completeDuration = 0.02f;
  m.gachaCrank = &crank;
  auto& knobFill = Sprite(scene.CreateObject("KnobFill", &crankObject.transform()), s.crankFill, pal.Yellow, 6);
  auto& knobOutline = Sprite(scene.CreateObject("KnobOutline", &crankObject.transform()), s.crankOutline, pal.Primary, 7);
  Machine out;
  out.machine = &machine;
  out.mover = &mover;
  out.emblem = &emblem;
  out.crankObject = &crankObject;
  out.glassSR = &glassSR;
  out.ballsSR = &ballsSR;
  out.bodyFill = &bodyFill;
  out.bodyOutline = &bodyOutline;
  out.knobFill = &knobFill;
  out.knobOutline = &knobOutline;
  return out;
}

void SkinMachine(const Parts& p, const Machine& mp, const IconAtlas& atlas, TileLookupSettings& catalogue) {
  GachaOpenManager& m = p.m;
  const Palette& pal = p.pal;
  const CapsuleArt::Sprites& s = p.s;
  auto& display = mp.machine->AddComponent<GachaMachineDisplay>();
  display.bgFill = mp.bodyFill;
  display.bgOutline = mp.bodyOutline;
  display.knobFill = mp.knobFill;
  display.knobOutline = mp.knobOutline;
  display.glass = mp.glassSR;
  display.balls = mp.ballsSR;
  const PaletteColor machineColors[3] = {PaletteColor::Green, PaletteColor::Blue, PaletteColor::Purple};
  const PaletteColor knobColors[3] = {PaletteColor::Yellow, PaletteColor::Orange, PaletteColor::Pink};
  auto& emblemSR = mp.emblem->AddComponent<engine::SpriteRenderer>();
  emblemSR.sortingOrder = 8;
  emblemSR.color = pal.Background;
  display.emblem = &emblemSR;
  display.atlas = &atlas;
  for (int r = 0; r < 3; ++r) {
    GachaRarityDisplay d;
    d.rarity = static_cast<GachaMachineRarity>(r);
    d.bgOutline = s.bodyOutline;
    d.bgFill = s.bodyFill;
    d.knobOutline = s.crankOutline;
    d.knobFill = s.crankFill;
    d.fillColor = machineColors[r];
    d.knobColor = knobColors[r];
    d.emblem = catalogue.RarityToSprite(static_cast<TileRarity>(r));
    display.rarityDisplays.push_back(d);
  }
  m.gachaMachine = &display;
  m.machineObject = mp.mover;
  auto& crankSparks = Sparks(*mp.crankObject, pal.Yellow, engine::Color{1, 1, 1, 0}, 8);
  MotionPresets::Shipped().Apply("crankSparks", crankSparks);
  m.crankParticles = &crankSparks;
}

void BuildTapArea(const Parts& p) {
  const SceneKit& kit = p.kit;
  GachaOpenManager& m = p.m;
  engine::Scene& scene = p.scene;
  const Palette& pal = p.pal;
  GameObject& root = p.root;
  const bool fast = p.fast;
  // The tap area under the machine, with its highlight and the prompt.
  GameObject& tapArea = scene.CreateObject("TapArea", &root.transform());
  tapArea.transform().localPosition = {0, -4.6f, 0};
  m.extraButtonsPuffer = &AddPuffer(tapArea, 0, 1, fast);
  GameObject& highlight = scene.CreateObject("TapHighlight", &tapArea.transform());
  SceneKit::Paint(kit.Panel(highlight, {4.4f, 1.0f}, pal.Primary, 0), PaletteColor::Primary);
  m.extraButtonsHighlightPuffer = &AddPuffer(highlight, 1, 1.08f, fast);
  MotionPresets::Shipped().Apply("tapHighlight", *m.extraButtonsHighlightPuffer);
  GameObject& prompt = scene.CreateObject("TapPrompt", &tapArea.transform());
  m.tapToOpenPuffer = &AddPuffer(prompt, "tapPrompt", fast);
  auto& promptText = kit.Label("Text", {0, 0, 0}, engine::tr("Tap to open"), 0.55f, pal.UIBackground, &prompt.transform());
  promptText.sortingOrder = 1;
  SceneKit::Paint(promptText, PaletteColor::Background);
  m.tapToOpenText = &promptText;
}

GameObject& BuildRevealedTile(const Parts& p, const IconAtlas& atlas) {
  GachaOpenManager& m = p.m;
  engine::Scene& scene = p.scene;
  const Palette& pal = p.pal;
  GameObject& root = p.root;
  const bool fast = p.fast;
  // The revealed tile, large, on its sunbeam, with sparks.
  GameObject& fullTile = scene.CreateObject("FullTile", &root.transform());
  fullTile.transform().localPosition = {0, 2.4f, 0};
  m.fullTilePuffer = &AddPuffer(fullTile, "revealedTile", fast);
  GameObject& sunbeam = scene.CreateObject("Sunbeam", &fullTile.transform());
  engine::Color beam = pal.Yellow;
  beam.a = 0.75f;
  m.sunbeamSR = &Sunbeam(sunbeam, 2.25f, beam);
  m.sunbeamPuffer = &AddPuffer(sunbeam, 0, 1, fast);
  auto& glow = sunbeam.AddComponent<SineLightGlow>();
  glow.basesCale = 1;
  glow.amplitude = 0.06f;
  glow.frequency = 90;
  glow.SetEnabled(false);
  m.sunbeamGlow = &glow;
  TileTemplate tile;
  tile.atlas = &atlas;
  tile.sortingLayer = 0;
  tile.baseSortingOrder = 8;
  TileDisplay& shown = tile.Instantiate(scene, &fullTile.transform());
  shown.puffer->transform().localScale = {1, 1, 1};
  shown.iconPuffer->transform().localScale = {1, 1, 1};
  m.tileDisplay = &shown;
  return fullTile;
}

void BuildRevealSparks(const Parts& p, GameObject& fullTile) {
  GachaOpenManager& m = p.m;
  engine::Scene& scene = p.scene;
  const Palette& pal = p.pal;
  const MotionPresets& presets = MotionPresets::Shipped();
  auto& burst = Sparks(fullTile, pal.Yellow, engine::Color{1, 1, 1, 0}, 40);
  presets.Apply("revealBurst", burst);
  m.tileParticles1 = &burst;
  GameObject& confettiObject = scene.CreateObject("Confetti", &fullTile.transform());
  auto& confetti = Sparks(confettiObject, pal.Yellow, pal.Pink, 41);
  presets.Apply("confetti", confetti);
  m.tileParticles2 = &confetti;
  GameObject& epicObject = scene.CreateObject("EpicSparks", &fullTile.transform());
  auto& epic = Sparks(epicObject, pal.Purple, engine::Color{1, 1, 1, 0}, 39);
  presets.Apply("epicSparks", epic);
  m.epicParticles = &epic;
  GameObject& legendaryObject = scene.CreateObject("LegendarySparks", &fullTile.transform());
  auto& legendary = Sparks(legendaryObject, pal.Orange, pal.Yellow, 39);
  presets.Apply("legendarySparks", legendary);
  m.legendaryParticles = &legendary;
}

void BuildCapsule(const Parts& p) {
  GachaOpenManager& m = p.m;
  engine::Scene& scene = p.scene;
  const Palette& pal = p.pal;
  GameObject& root = p.root;
  const bool fast = p.fast;
  const CapsuleArt::Sprites& s = p.s;
  // The capsule over the spot, bursting open as the tile appears.
  GameObject& capsule = scene.CreateObject("Capsule", &root.transform());
  capsule.transform().localPosition = {0, 2.4f, 0};
  m.capsulePuffer = &AddPuffer(capsule, "capsule", fast);
  const auto half = [&](const char* name, const engine::Sprite& fill, const engine::Sprite& outline,
                        engine::Color c) -> Mover& {
    GameObject& o = scene.CreateObject(name, &capsule.transform());
    Sprite(o, fill, c, 50);
    Sprite(o, outline, pal.Primary, 52);
    auto& part = o.AddComponent<Mover>();
    MotionPresets::Shipped().Apply("capsuleHalf", part);
    if (fast) part.duration = 0.02f;
    return part;
  };
  m.capsuleTop = &half("CapsuleTop", s.capsuleTop, s.capsuleTopOutline, pal.Blue);
  m.capsuleTopSR = m.capsuleTop->gameObject().GetComponent<engine::SpriteRenderer>();
  engine::Color shine = engine::Color::White();
  shine.a = 0.7f;
  Sprite(m.capsuleTop->gameObject(), s.capsuleShine, shine, 51);
  m.capsuleBottom = &half("CapsuleBottom", s.capsuleBottom, s.capsuleBottomOutline, pal.Background);
}

void BuildInfo(const Parts& p) {
  const SceneKit& kit = p.kit;
  GachaOpenManager& m = p.m;
  engine::Scene& scene = p.scene;
  const Palette& pal = p.pal;
  GameObject& root = p.root;
  const bool fast = p.fast;
  // Name, rarity badge and what happened.
  GameObject& info = scene.CreateObject("TileInfo", &root.transform());
  info.transform().localPosition = {0, -1.3f, 0};
  m.tileInfoPuffer = &AddPuffer(info, 0, 1, fast);
  auto& name = kit.Label("TileName", {0, 0.5f, 0}, "", 0.8f, pal.Primary, &info.transform());
  SceneKit::Paint(name, PaletteColor::Primary);
  m.tileName = &name;
  GameObject& badge = scene.CreateObject("RarityBadge", &info.transform());
  badge.transform().localPosition = {0, -0.45f, 0};
  m.rarityPuffer = &AddPuffer(badge, "rarityBadge", fast);
  m.tileRarityBG = &kit.Panel(badge, {2.2f, 0.62f}, pal.Green, 0);
  auto& rarityText = kit.Label("RarityText", {0, 0, 0}, "", 0.42f, pal.Background, &badge.transform());
  rarityText.sortingOrder = 1;
  m.tileRarityText = &rarityText;
  auto& happened = kit.Label("WhatHappened", {0, -1.25f, 0}, "", 0.5f, pal.Primary, &info.transform());
  SceneKit::Paint(happened, PaletteColor::Primary);
  m.whatHappenedInfo = &happened;
}

void BuildButtons(const Parts& p) {
  const SceneKit& kit = p.kit;
  GachaOpenManager& m = p.m;
  engine::Scene& scene = p.scene;
  GameObject& root = p.root;
  const bool fast = p.fast;
  // Close, and one more capsule for an ad.
  GameObject& closeSet = scene.CreateObject("CloseSet", &root.transform());
  closeSet.transform().localPosition = {0, -4.2f, 0};
  m.closeButtonPuffer = &AddPuffer(closeSet, 0, 1, fast);
  GameButton& close = kit.Bar(closeSet.transform(), "GachaCloseButton", 0, engine::tr("<b>Close</b>"), true, [&m] {
    m.CloseGachaRoutine();
  });
  close.onlyInGacha = true;
  // The back key closes it once the close button would (after the reveal).
  if (m.screen) m.screen->back = [&close] { close.CompleteButtonPress(); };
  GameObject& again = scene.CreateObject("SecondGachaSet", &closeSet.transform());
  GameButton& againButton = kit.Bar(again.transform(), "OpenAnotherButton", -1.4f,
                                    engine::tr("<size=82%><b>Open another</b></size>\n<size=55%>watch an ad</size>"), true,
                                    [&m] { m.Button_OpenGachaAgain(); });
  againButton.onlyInGacha = true;
  again.SetActive(false);
  m.secondGachaRewardButton = &again;
}

void BuildBanner(const Parts& p) {
  const SceneKit& kit = p.kit;
  GachaOpenManager& m = p.m;
  engine::Scene& scene = p.scene;
  const Palette& pal = p.pal;
  GameObject& root = p.root;
  const bool fast = p.fast;
  // The banner of a resumed opening.
  GameObject& banner = scene.CreateObject("WhenYouLeftOff", &root.transform());
  banner.transform().localPosition = {0, 6.5f, 0};
  m.whenYouLeftOffPuffer = &AddPuffer(banner, 0, 1, fast);
  auto& bannerText = kit.Label("Text", {0, 0, 0}, engine::tr("Picking up where you left off"), 0.42f, pal.Primary,
                               &banner.transform());
  SceneKit::Paint(bannerText, PaletteColor::Primary);
}

}  // namespace

GachaOpenManager& GachaOpenScreen::Build(const SceneKit& kit, CapsuleArt& art, const IconAtlas& atlas,
                                         TileLookupSettings& catalogue, BoardBuilder& builder, bool fast) {
  engine::Scene& scene = kit.scene;
  GameObject& managerObject = scene.CreateObject("GachaOpenManager");
  auto& m = managerObject.AddComponent<GachaOpenManager>();
  m.boardBuilder = &builder;
  m.tileLookup = &catalogue;
  m.capsuleArt = &art;

  GameObject& root = scene.CreateObject("GachaOpen");
  GameLayout::CentreOnSafeArea(root, 0);
  GameLayout::FitWithin(root, {9, 15});
  auto& screen = root.AddComponent<engine::Overlay>();
  screen.screenName = "GachaOpen";
  screen.tags = ScreenTags::GachaOpen;
  m.screen = &screen;

  const Parts parts{kit, m, art.sprites(), root, fast};
  BuildCover(parts);
  const Machine machine = BuildMachine(parts);
  SkinMachine(parts, machine, atlas, catalogue);
  BuildTapArea(parts);
  BuildRevealSparks(parts, BuildRevealedTile(parts, atlas));
  BuildCapsule(parts);
  BuildInfo(parts);
  BuildButtons(parts);
  BuildBanner(parts);

  if (kit.sounds) {
    m.crankSound = &kit.sounds->Group("crank");
    m.finalCrankSound = &kit.sounds->Group("finalCrank");
    m.unlockSoundBase = &kit.sounds->Group("unlock");
  }
  LiftLayers(root.transform(), Layer);
  machine.mover->SetActive(false);
  root.SetActive(false);
  return m;
}

}  // namespace game
