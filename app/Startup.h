#pragma once
// Start-up steps shared by the game and the tools that build a scene.
#include <string>

#include "engine/Fonts.h"

namespace tilestack {

// The text (DejaVu Sans, regular and bold) and icon (FontAwesome) fonts' files, found through
// fontconfig by family, or in TILESTACK_FONT_DIR when it is set; a family not found is empty.
// Reads the environment: not while another thread may write it.
struct FontFiles {
  std::string regular, bold, icons;
};
FontFiles FindFonts();
// Installs the glyph source and loads the text and icon fonts. Prints one line naming the missing
// font and returns false when a font is missing or unreadable.
bool LoadFonts(engine::FontId& iconFont, const FontFiles& files);
bool LoadFonts(engine::FontId& iconFont);
// The icon font's file (Font Awesome), which the tile art's glyphs come from.
std::string IconFontPath();

// Where the game's assets are when no flag names them: at a fixed place relative to the program
// itself, so an install under any prefix, moved anywhere, still finds them. The build tree links
// that same place to the checkout's assets/, so the built program runs where it was built.
std::string DefaultAssetDir();

// Makes the session's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) the one the player's texts
// are shown in, from the compiled catalogues at the locale folder's fixed place relative to the
// program (the build tree has them at the same place); English when none fits.
void UseSessionLanguage();

// The window's icon: the icon theme's 64-pixel picture beside the assets of an install, else the
// one the build drew; empty when neither is there.
std::string WindowIconPath(const std::string& assetDir);

}  // namespace tilestack
