#include "game/scene/StatisticsScreen.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Overlay.h"
#include "engine/Translate.h"
#include "game/input/GameButton.h"
#include "game/menus/MenuManager.h"
#include "game/menus/StatisticsDisplay.h"
#include "game/motion/MotionPresets.h"
#include "game/motion/Puffer.h"
#include "game/scene/GameLayout.h"
#include "game/screens/ScreenTags.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr int kLayer = StatisticsScreen::Layer;
constexpr float kRowsTop = 5.4f;
constexpr float kRowStep = 0.7f;
constexpr float kHalfWidth = 3.9f;

void Raise(GameObject& o, int layer) {
  if (auto* sr = o.GetComponent<engine::SpriteRenderer>()) sr->sortingLayer = layer;
  if (auto* t = o.GetComponent<engine::TextRenderer>()) t->sortingLayer = layer;
  for (engine::Transform* child : o.transform().children()) Raise(child->gameObject(), layer);
}

// Three bars rising left to right, in the palette's primary colour.
GameButton& BuildOpenButton(const SceneKit& kit, MenuManager& menu) {
  GameObject& open = kit.scene.CreateObject("StatisticsButton");
  const float heights[] = {0.3f, 0.5f, 0.7f};
  for (int i = 0; i < 3; ++i) {
    GameObject& bar = kit.scene.CreateObject("StatisticsBar", &open.transform());
    bar.transform().localPosition = {-0.22f + 0.22f * static_cast<float>(i), heights[i] / 2 - 0.35f, 0};
    auto& sr = kit.Panel(bar, {0.16f, heights[i]}, kit.palette.Primary, 10);
    SceneKit::Paint(sr, PaletteColor::Primary);
  }
  open.AddComponent<engine::BoxCollider2D>(Vec2{1.0f, 1.0f});
  auto& puffer = open.AddComponent<Puffer>();
  MotionPresets::Shipped().Apply("iconButton", puffer);
  auto& button = open.AddComponent<GameButton>();
  button.puffer = &puffer;
  button.onlyInGameplay = false;
  button.allowedNow = [] { return MenuManager::CanToggleStatistics(); };
  button.pressButton = [&menu] { menu.OpenStatistics(); };
  return button;
}

}  // namespace

StatisticsScreen::Built StatisticsScreen::Build(const SceneKit& kit, MenuManager& menu) {
  Built built;
  auto& display = kit.scene.CreateObject("Statistics").AddComponent<StatisticsDisplay>();
  built.display = &display;
  // Laid out 16 units high about its origin; the frame centres and fits it to the safe area.
  GameObject& frame = kit.scene.CreateObject("StatisticsFrame");
  GameLayout::CentreOnSafeArea(frame, 0);
  GameLayout::FitWithin(frame, {9.2f, 16.2f});
  GameObject& root = kit.scene.CreateObject("StatisticsScreen", &frame.transform());
  auto& screen = root.AddComponent<engine::Overlay>();
  screen.screenName = "Statistics";
  screen.tags = ScreenTags::Menu;
  display.screen = &screen;
  display.root = &root;

  auto& backdrop = kit.Panel(kit.scene.CreateObject("Backdrop", &root.transform()), {60, 60}, kit.palette.Background,
                             kLayer);
  SceneKit::Paint(backdrop, PaletteColor::Background);
  GameLayout::SpanScreen(backdrop);
  auto& title = kit.Label("StatisticsTitle", {0, SceneKit::TitleY, 0}, engine::tr("<b>Statistics</b>"), 0.7f, kit.palette.Primary,
                          &root.transform());
  SceneKit::Paint(title, PaletteColor::Primary);

  const size_t rows = StatisticsDisplay::Rows().size();
  GameObject& card = kit.scene.CreateObject("StatisticsCard", &root.transform());
  const float cardHeight = kRowStep * static_cast<float>(rows) + 0.5f;
  card.transform().localPosition = {0, kRowsTop + 0.25f - cardHeight / 2, 0};
  SceneKit::Paint(kit.Panel(card, {2 * kHalfWidth + 0.6f, cardHeight}, kit.palette.UIBackground, kLayer),
                  PaletteSettingsUIColor::UIBackground);
  for (size_t i = 0; i < rows; ++i) {
    const float y = kRowsTop - kRowStep * static_cast<float>(i) - 0.2f;
    auto& label = kit.Label("StatisticsLabel", {-kHalfWidth, y, 0}, "", 0.4f, kit.palette.Primary, &root.transform());
    label.align = engine::TextAlign::Left;
    SceneKit::Paint(label, PaletteColor::Primary);
    auto& value = kit.Label("StatisticsValue", {kHalfWidth, y, 0}, "", 0.44f, kit.palette.Primary, &root.transform());
    value.align = engine::TextAlign::Right;
    SceneKit::Paint(value, PaletteColor::Primary);
    display.labels.push_back(&label);
    display.values.push_back(&value);
  }
  built.closeButton = &kit.Bar(root.transform(), "StatisticsCloseButton", -6.9f, engine::tr("<b>Close</b>"), true,
                               [&display] { display.Close(); });
  Raise(root, kLayer);
  backdrop.sortingOrder = -40;
  card.GetComponent<engine::SpriteRenderer>()->sortingOrder = -30;
  root.SetActive(false);
  built.openButton = &BuildOpenButton(kit, menu);
  return built;
}

}  // namespace game
