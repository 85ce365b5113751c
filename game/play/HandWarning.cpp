#include "game/play/HandWarning.h"

#include "engine/SpriteRenderer.h"
#include "game/motion/Shaker.h"
#include "game/palette/PaletteManager.h"

namespace game {

engine::Color HandWarning::Tint(const engine::Color& trayColor, const engine::Color& red) {
  engine::Color c = engine::Lerp(trayColor, red, TintAmount);
  c.a = trayColor.a;
  return c;
}

void HandWarning::Update() {
  const bool warn = unmatched && unmatched() >= WarnAt;
  if (!tray) return;
  const Palette& p = PaletteManager::CurrentPalette();
  if (warn) {
    tray->color = Tint(p.UISecondary, p.Red);
    if (!_warning && shaker) shaker->Shake(0);
  } else if (_warning) {
    tray->color = p.UISecondary;
  }
  _warning = warn;
}

}  // namespace game
