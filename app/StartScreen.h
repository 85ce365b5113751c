#pragma once
// The screen shown before a level exists: the title and one tile with an icon, drawn through the
// whole pipeline (baked images, sprites, glyph text, sorting).
#include "engine/Fonts.h"
#include "engine/Scene.h"

namespace tilestack {

struct StartScreenInfo {
  engine::GameObject* tile = nullptr;
  engine::Color tileFill;
};

StartScreenInfo BuildStartScreen(engine::Scene& scene, engine::FontId iconFont);

}  // namespace tilestack
