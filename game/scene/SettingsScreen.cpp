#include "game/scene/SettingsScreen.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "game/input/GameButton.h"
#include "game/motion/Puffer.h"
#include "game/settings/SettingsPanel.h"

namespace game {

namespace {
constexpr float kGearX = 3.7f;
}

SettingsScreen::Built SettingsScreen::Build(const SceneKit& kit, SettingsManager& settings, engine::FontId iconFont,
                                            std::shared_ptr<const CustomFont> digits) {
  SettingsPanel::Art art{kit.panel, SceneKit::CircleSprite(), iconFont, std::move(digits)};
  SettingsPanel& panel = SettingsPanel::Build(kit.scene, settings, art, kit.sounds);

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
  gearPuffer.defaultScale = 1;
  gearPuffer.puffScale = 0.85f;
  auto& gearButton = gear.AddComponent<GameButton>();
  gearButton.puffer = &gearPuffer;
  gearButton.onlyInGameplay = true;
  gearButton.pressButton = [&panel] { panel.Open(); };
  return {&panel, &gearButton};
}

}  // namespace game
