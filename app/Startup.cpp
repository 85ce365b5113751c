#include "app/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <fontconfig/fontconfig.h>

#include "engine/Catalogue.h"
#include "engine/Languages.h"
#include "engine/Log.h"
#include "engine/ttf/TtfGlyphSource.h"

namespace tilestack {
namespace {

constexpr const char* kTextFamily = "DejaVu Sans";
constexpr const char* kIconFamily = "FontAwesome";

// A folder laid out as Debian's truetype/ one, instead of asking fontconfig (tests, odd systems).
std::string FontDirOverride() {
  const char* env = std::getenv("TILESTACK_FONT_DIR");
  return env && *env ? env : "";
}

// The TrueType file of family through fontconfig, by name as any desktop program finds it; empty
// when fontconfig only has a stand-in of another family (its best match is never none).
std::string MatchFont(FcConfig* config, const char* family, bool bold) {
  if (!config) return {};
  std::string file;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* path = nullptr;
    FcChar8* found = nullptr;
    FcChar8* format = nullptr;
    int weight = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
        FcPatternGetString(match, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
        FcStrCmpIgnoreCase(found, reinterpret_cast<const FcChar8*>(family)) == 0 &&
        FcStrCmpIgnoreCase(format, reinterpret_cast<const FcChar8*>("TrueType")) == 0 &&
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch && (weight >= FC_WEIGHT_BOLD) == bold) {
      file = reinterpret_cast<const char*>(path);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

}  // namespace

FontFiles FindFonts() {
  if (const std::string dir = FontDirOverride(); !dir.empty()) {
    return {dir + "/dejavu/DejaVuSans.ttf", dir + "/dejavu/DejaVuSans-Bold.ttf",
            dir + "/font-awesome/fontawesome-webfont.ttf"};
  }
  // One configuration for the three, dropped after: the game keeps no fontconfig state.
  FcConfig* config = FcInitLoadConfigAndFonts();
  FontFiles files{MatchFont(config, kTextFamily, false), MatchFont(config, kTextFamily, true),
                  MatchFont(config, kIconFamily, false)};
  if (config) FcConfigDestroy(config);
  return files;
}

std::string IconFontPath() {
  const std::string dir = FontDirOverride();
  return dir.empty() ? FindFonts().icons : dir + "/font-awesome/fontawesome-webfont.ttf";
}

std::string DefaultAssetDir() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without /proc (a bare chroot) the program cannot tell where it is: the configured install
  // place is the best guess, and a wrong one is reported as a missing asset naming the path.
  if (ec || program.empty()) return TILESTACK_INSTALLED_ASSET_DIR;
  return (program.parent_path() / TILESTACK_ASSETS_FROM_PROGRAM).lexically_normal().string();
}

void UseSessionLanguage() {
  const std::vector<std::string> languages = engine::Languages::FromEnvironment();
  if (languages.empty()) return;
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::string dir = ec || program.empty()
                              ? std::string(TILESTACK_INSTALLED_LOCALE_DIR)
                              : (program.parent_path() / TILESTACK_LOCALE_FROM_PROGRAM).lexically_normal().string();
  const std::string taken = engine::Catalogue::UseFirst(dir, "tilestack", languages);
  engine::Log::Debug("App", taken.empty() ? "texts in English" : "texts in " + taken + " from " + dir);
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
bool LoadFonts(engine::FontId& iconFont) { return LoadFonts(iconFont, FindFonts()); }

bool LoadFonts(engine::FontId& iconFont, const FontFiles& files) {
  const std::string& regularPath = files.regular;
  const std::string& boldPath = files.bold;
  const std::string& iconPath = files.icons;
  const struct {
    const std::string* path;
    const char* name;
  } wanted[] = {{&regularPath, kTextFamily}, {&boldPath, "DejaVu Sans Bold"}, {&iconPath, kIconFamily}};
  for (const auto& w : wanted) {
    if (w.path->empty()) {
      std::fprintf(stderr, "tilestack: missing font: fontconfig finds no TrueType %s (Debian: fonts-dejavu-core, "
                           "fonts-font-awesome)\n", w.name);
      return false;
    }
    if (!std::filesystem::exists(*w.path)) {
      std::fprintf(stderr, "tilestack: missing font: %s\n", w.path->c_str());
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
    std::fprintf(stderr, "tilestack: unreadable font: %s\n",
                 (!regular ? regularPath : !bold ? boldPath : iconPath).c_str());
    return false;
  }
  engine::Fonts::SetDefaults(regular, bold);
  return true;
}

}  // namespace tilestack
