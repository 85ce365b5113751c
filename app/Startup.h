#pragma once
// Start-up steps shared by the game and the tools that build a scene.
#include <string>

#include "engine/Fonts.h"

namespace tilestack {

// Installs the glyph source and loads the text and icon fonts. Prints one line naming the missing
// path and returns false when a font is missing or unreadable.
bool LoadFonts(engine::FontId& iconFont);
// The icon font's file (Font Awesome), which the tile art's glyphs come from.
std::string IconFontPath();

// Where the game's assets are when no flag names them: at a fixed place relative to the program
// itself, so an install under any prefix, moved anywhere, still finds them. The build tree links
// that same place to the checkout's assets/, so the built program runs where it was built.
std::string DefaultAssetDir();

// The window's icon: the icon theme's 64-pixel picture beside the assets of an install, else the
// one the build drew; empty when neither is there.
std::string WindowIconPath(const std::string& assetDir);

}  // namespace tilestack
