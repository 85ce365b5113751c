#include "app/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/ttf/TtfGlyphSource.h"

namespace tilestack {
namespace {

std::string FontDir() {
  if (const char* env = std::getenv("TILESTACK_FONT_DIR"); env && *env) return env;
  return TILESTACK_FONT_DIR;
}

}  // namespace

std::string IconFontPath() { return FontDir() + "/font-awesome/fontawesome-webfont.ttf"; }

std::string DefaultAssetDir() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without /proc (a bare chroot) the program cannot tell where it is: the configured install
  // place is the best guess, and a wrong one is reported as a missing asset naming the path.
  if (ec || program.empty()) return TILESTACK_INSTALLED_ASSET_DIR;
  return (program.parent_path() / TILESTACK_ASSETS_FROM_PROGRAM).lexically_normal().string();
}

std::string WindowIconPath(const std::string& assetDir) {
  const std::string name = std::string("/64x64/apps/") + TILESTACK_APP_ID + ".png";
  std::error_code ec;
  for (const std::string& p : {assetDir + "/../icons/hicolor" + name, std::string(TILESTACK_BUILD_ICON_DIR) + name}) {
    if (std::filesystem::is_regular_file(p, ec)) return std::filesystem::path(p).lexically_normal().string();
  }
  return {};
}

// Fonts are required: without them no text or icon can be drawn.
bool LoadFonts(engine::FontId& iconFont) {
  const std::string dir = FontDir();
  const std::string regularPath = dir + "/dejavu/DejaVuSans.ttf";
  const std::string boldPath = dir + "/dejavu/DejaVuSans-Bold.ttf";
  const std::string iconPath = IconFontPath();
  for (const std::string* p : {&regularPath, &boldPath, &iconPath}) {
    if (!std::filesystem::exists(*p)) {
      std::fprintf(stderr, "tilestack: missing font: %s\n", p->c_str());
      return false;
    }
  }
  auto source = std::make_unique<engine::TtfGlyphSource>();
  if (!source->Ok()) {
    std::fprintf(stderr, "tilestack: the font renderer did not start\n");
    return false;
  }
  engine::Fonts::SetGlyphSource(std::move(source));
  const engine::FontId regular = engine::Fonts::Load(regularPath);
  const engine::FontId bold = engine::Fonts::Load(boldPath);
  iconFont = engine::Fonts::Load(iconPath);
  if (!regular || !bold || !iconFont) {
    std::fprintf(stderr, "tilestack: unreadable font in %s\n", dir.c_str());
    return false;
  }
  engine::Fonts::SetDefaults(regular, bold);
  return true;
}

}  // namespace tilestack
