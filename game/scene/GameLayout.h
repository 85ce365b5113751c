#pragma once
// The play screen's fitting: the aspect-ratio manager with the phone and tablet camera
// configurations, and the bands the game screen layout stacks (bottom bar with its three power-up
// buttons and the settings button's place, the hand tray resting on it, the top bar that carries
// the level title, and the board between them).
//
// The camera: a phone (aspect below 0.6) shows 9 world units across (9.6 at the threshold), so a
// tall phone gains height rather than losing width, and a 9:16 screen shows 16 units high; a tablet or a square window shows 16 units from top to bottom,
// a landscape window 12 from an aspect of 1.6 on. The notch and
// the home indicator are counted once, by the safe-area aligners of the bars and screens; the
// camera itself always covers the whole screen.
//
// The power-up buttons get their actions, badges and looks from the power-ups (PowerUpBar).
#include <array>

#include "engine/Fonts.h"
#include "game/scene/SceneKit.h"

namespace QIV::EngineHelpers {
class AspectRatioManager;
}

namespace game {

class Shaker;

class AspectRatioBoardFitter;
class BottomUI;
class GameButton;
class Puffer;
class GameUIAspectManager;

class GameLayout {
 public:
  static constexpr float PhoneMaxRatio = 0.6f;
  static constexpr float BarHeight = 1.5f;  // the bottom bar at scale 1
  static constexpr float TopBarHeight = 1.7f;

  struct Built {
    QIV::EngineHelpers::AspectRatioManager* manager = nullptr;
    GameUIAspectManager* layout = nullptr;
    BottomUI* bottomUI = nullptr;
    engine::Transform* bottomBar = nullptr;  // parent of the bar's buttons; its origin is the bar's bottom edge
    engine::Transform* topBar = nullptr;     // its origin is the top bar's top edge
    engine::Transform* boardRoot = nullptr;
    engine::Transform* tileHolder = nullptr;
    AspectRatioBoardFitter* boardFitter = nullptr;
    engine::Transform* handRoot = nullptr;
    engine::Transform* handHolder = nullptr;
    engine::Transform* handSlot0 = nullptr;
    engine::SpriteRenderer* handTray = nullptr;
    Shaker* handShaker = nullptr;  // shakes the tray and its seven places, not the tiles
    std::array<GameButton*, 3> powerups{};
    Puffer* bottomUIHider = nullptr;  // the cover over the power-up buttons; grown in = hidden
  };

  // The manager, configured; made first so it fits before anything reads the layout.
  static QIV::EngineHelpers::AspectRatioManager& BuildManager(engine::GameObject& systems);
  static void Configure(QIV::EngineHelpers::AspectRatioManager& manager);
  // The bands; the settings button joins the bar with AttachSettingsButton.
  static Built Build(const SceneKit& kit, QIV::EngineHelpers::AspectRatioManager& manager, engine::FontId iconFont);
  static void AttachSettingsButton(const Built& built, engine::Transform& button);
  // Centred on the safe area (yOnly: x stays), offset by y world units: screens over the board.
  static void CentreOnSafeArea(engine::GameObject& object, float y);
  // A sprite that covers the whole screen wherever the camera is (veils and shades).
  static void CoverScreen(engine::SpriteRenderer& sprite);
  // A sprite that spans the screen's width (and more) at any scale of its object, and is taller
  // than any screen: a backdrop that moves with its screen.
  static void SpanScreen(engine::SpriteRenderer& sprite);
  // Scaled down (never up) so content of that world size fits the view.
  static AspectRatioBoardFitter& FitWithin(engine::GameObject& object, engine::Vec2 size);

};

}  // namespace game
