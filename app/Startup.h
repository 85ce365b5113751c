#pragma once
// Start-up steps shared by the game and the tools that build a scene.
#include "engine/Fonts.h"

namespace tilestack {

// Installs the glyph source and loads the text and icon fonts. Prints one line naming the missing
// path and returns false when a font is missing or unreadable.
bool LoadFonts(engine::FontId& iconFont);

}  // namespace tilestack
