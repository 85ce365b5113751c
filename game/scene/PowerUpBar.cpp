#include "game/scene/PowerUpBar.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "game/input/GameButton.h"
#include "game/palette/PaletteSetterSR.h"
#include "game/play/BoardBuilder.h"
#include "game/powerups/PowerUps.h"
#include "game/text/MinReadableText.h"

namespace game {

PowerUps& PowerUpBar::Build(const SceneKit& kit, const std::array<GameButton*, 3>& buttons,
                            const std::array<GameButton*, 2>& lostUndo,
                            BoardBuilder& builder, BoardInput& input, engine::Transform* handRoot) {
  auto& powerUps = kit.scene.CreateObject("PowerUps").AddComponent<PowerUps>();
  powerUps.boardBuilder = &builder;
  powerUps.boardInput = &input;
  powerUps.lostUndoButtons = lostUndo;
  for (size_t i = 0; i < buttons.size(); ++i) {
    GameButton* button = buttons[i];
    if (!button) continue;
    powerUps.buttons[i] = button;
    powerUps.discs[i] = button->gameObject().GetComponent<PaletteSetterSR>();
    // The badge sits on the disc's upper right, above the glyph.
    engine::GameObject& badge = kit.scene.CreateObject("Badge", &button->transform());
    badge.transform().localPosition = {0.42f, 0.42f, 0};
    auto& disc = badge.AddComponent<engine::SpriteRenderer>(SceneKit::CircleSprite());
    disc.drawMode = engine::SpriteDrawMode::Sliced;
    disc.size = {BadgeSize, BadgeSize};
    disc.color = kit.palette.Accent;
    disc.sortingLayer = 10;
    disc.sortingOrder = 2;
    SceneKit::Paint(disc, PaletteColor::Accent);
    auto& count = kit.Label("Count", {0, 0, 0}, "", 0.26f, kit.palette.Background, &badge.transform());
    count.sortingOrder = 3;
    SceneKit::Paint(count, PaletteColor::Background);
    // The disc grows with its count on a short window, where the bar is drawn small.
    auto& readable = badge.AddComponent<MinReadableText>();
    readable.text = &count;
    readable.minPixels = MinReadableText::MinSmallPixels;
    powerUps.badges[i] = &count;
    powerUps.badgeObjects[i] = &badge;
  }
  auto& line = kit.Label("PowerUpMessage", {0, SceneKit::NoticeAboveHand + 0.45f, 0}, "", 0.34f, kit.palette.Primary,
                         handRoot);
  line.sortingLayer = 20;
  SceneKit::Paint(line, PaletteColor::Primary);
  powerUps.message = &line;
  builder.onNewPuzzle = [&powerUps] { powerUps.RefillForNewLevel(); };
  return powerUps;
}

}  // namespace game
