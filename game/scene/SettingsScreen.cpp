#include "game/scene/SettingsScreen.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "game/input/GameButton.h"
#include "engine/SpriteRenderer.h"
#include "game/fitting/AspectRatioBoardFitter.h"
#include "game/motion/Puffer.h"
#include "game/motion/MotionPresets.h"
#include "game/scene/GameLayout.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioSafeAreaAligner.h"
#include "game/settings/SettingsPanel.h"

namespace game {

namespace {
constexpr float kGearX = 3.7f;

// The bottom bar's share of the screen's height, at most (a wide window's bar is the tallest).
constexpr float kBarRoom = 0.1f;

// Centred on the safe area above the bottom bar and scaled down when that is shorter than the
// panel, so its lower edge never cuts across the bar's buttons; the shade behind it covers the
// whole screen.
void FitPanel(SettingsPanel& panel) {
  engine::GameObject& root = panel.gameObject();
  GameLayout::CentreOnSafeArea(root, 0);
  if (auto* aligner = root.GetComponent<QIV::EngineHelpers::AspectRatioSafeAreaAligner>()) {
    aligner->alignment.viewportPosition.y = 0.5f + kBarRoom / 2;
    aligner->bannerShare = 0.5f;  // the bar stands on the banner: the panel centres in the room above
  }
  auto& fitter = root.AddComponent<AspectRatioBoardFitter>();
  fitter.SetContentSize(SettingsPanel::Width + 0.4f, 2 * SettingsPanel::ReachBelow + 0.3f);  // as if centred
  fitter.maxXViewport = 0.98f;
  fitter.maxYViewport = 0.97f - kBarRoom;
  fitter.clearOfBanner = true;
  for (engine::Transform* child : root.transform().children()) {
    if (child->gameObject().name() != "Shade") continue;
    if (auto* shade = child->gameObject().GetComponent<engine::SpriteRenderer>()) GameLayout::CoverScreen(*shade);
  }
}
}  // namespace

SettingsScreen::Built SettingsScreen::Build(const SceneKit& kit, SettingsManager& settings, engine::FontId iconFont,
                                            std::shared_ptr<const CustomFont> digits) {
  SettingsPanel::Art art{kit.panel, SceneKit::CircleSprite(), iconFont, std::move(digits)};
  SettingsPanel& panel = SettingsPanel::Build(kit.scene, settings, art, kit.sounds);
  FitPanel(panel);

  engine::GameObject& gear = kit.scene.CreateObject("SettingsButton");
  gear.transform().localPosition = {kGearX, SceneKit::TitleY, 0};
  auto& gearText = gear.AddComponent<engine::TextRenderer>();
  gearText.text = "\xEF\x80\x93";  // the icon font's cog
  gearText.font = iconFont;
  gearText.fontSize = 0.75f;
  gearText.sortingLayer = 10;
  SceneKit::Paint(gearText, PaletteColor::Primary);
  gear.AddComponent<engine::BoxCollider2D>(engine::Vec2{1.1f, 1.1f});
  auto& gearPuffer = gear.AddComponent<Puffer>();
  MotionPresets::Shipped().Apply("iconButton", gearPuffer);
  auto& gearButton = gear.AddComponent<GameButton>();
  gearButton.puffer = &gearPuffer;
  gearButton.onlyInGameplay = true;
  gearButton.pressButton = [&panel] { panel.Open(); };
  return {&panel, &gearButton};
}

}  // namespace game
