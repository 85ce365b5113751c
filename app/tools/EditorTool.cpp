#include "app/tools/EditorTool.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

#include "app/Startup.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Fonts.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ImageDraw.h"
#include "engine/Log.h"
#include "engine/Runner.h"
#include "engine/Scene.h"
#include "engine/TextRenderer.h"
#include "engine/Textures.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/sdl/SdlPlatform.h"
#include "game/editor/PuzzleGenerator.h"
#include "game/palette/Palette.h"

namespace tilestack {
namespace {

// Accepts text that is a number from end to end, so "7x" is refused at the "x". On failure out
// keeps its former value.
bool ParseSize(const std::string& text, int32_t& out) {
  int32_t v = 0;
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v < 1 || v > game::PuzzleEditorSettings::MAX_SIZE)
    return false;
  out = v;
  return true;
}

// Takes a name or its index: "radial" and "2" both give the value 2. The names must therefore stay
// in the order of PuzzleLayerSymmetry's values. The match is case-sensitive.
bool ParseSymmetry(const std::string& text, game::PuzzleLayerSymmetry& out) {
  const char* names[] = {"vertical", "horizontal", "radial", "dual"};
  for (int i = 0; i < 4; ++i) {
    if (text == names[i] || text == std::to_string(i)) {
      out = static_cast<game::PuzzleLayerSymmetry>(i);
      return true;
    }
  }
  return false;
}

// A filled cell is a solid rounded square and an empty one just its ring, both of the same size so
// a toggle does not shift the cell.
engine::Sprite CellSprite(bool filled) {
  const int px = 96;
  const engine::Image image = filled ? engine::ImageDraw::RoundedRect(px, px, 18, engine::Color::White(), 4)
                                     : engine::ImageDraw::RoundedRectRing(px, px, 18, 5, engine::Color::White(), 4);
  // 96 px per unit: the sprite fills its cell less the inset, leaving a gap between cells.
  return engine::Sprite{engine::Textures::Create(image), {0, 0, static_cast<float>(px), static_cast<float>(px)},
                        {0.5f, 0.5f}, static_cast<float>(px)};
}

// A one-unit white square, stretched into the mirror axes.
engine::Sprite GuideSprite() {
  // Four pixels at four pixels per unit make exactly one unit, so a scale applied to the sprite
  // equals its size in world units.
  const int px = 4;
  return engine::Sprite{engine::Textures::Create(engine::Image(px, px, 0xFFFFFFFFu)),
                        {0, 0, static_cast<float>(px), static_cast<float>(px)}, {0.5f, 0.5f}, static_cast<float>(px)};
}

}  // namespace

FlagTable EditorFlags() {
  FlagTable t("tilestack editor");
  t.Usage("[--templates DIR] [--width W] [--height H] [--symmetry S]");
  t.Notes("In the window: a click toggles a cell and its mirrors, C clears, S saves the layer, the arrows "
          "change the size, M the mirror rule, Escape quits.");
  Flag templates = MakeFlag("--templates", "DIR",
"the folder of the template files (default: the asset folder's puzzles/)");
  templates.completes = Flag::Completes::Directory;
  t.Add(templates);
  const auto size = [](const std::string& v) {
    int32_t n = 0;
    return ParseSize(v, n) ? std::string() : std::string("wants 1..15");
  };
  t.Value("--width", "W", "layer width, 1..15 (default 5)", size);
  t.Value("--height", "H", "layer height, 1..15 (default 5)", size);
  Flag symmetry = MakeFlag("--symmetry", "S",
"vertical, horizontal, radial or dual (or 0..3; default dual)");
  symmetry.choices = {"vertical", "horizontal", "radial", "dual"};
  symmetry.check = [](const std::string& v) {
    game::PuzzleLayerSymmetry rule{};
    return ParseSymmetry(v, rule) ? std::string() : std::string("wants vertical, horizontal, radial or dual");
  };
  t.Add(symmetry);
  t.AddAll(GameFlagRows({"--headless", "--window", "--device", "--frames", "--print-layout", "--screenshot", "--assets",
                         "--log-level"}));
  return t;
}

int RunEditorTool(const std::vector<std::string>& args) {
  const FlagTable table = EditorFlags();
  const FlagTable::Parsed parsed = table.Parse(args);
  if (const int status = table.Finish(parsed); status >= 0) return status;
  if (!parsed.words.empty()) {
    std::fputs(table.ErrorLine("takes no word " + parsed.words.front()).c_str(), stderr);
    return 2;
  }
  Options global;
  FillOptions(parsed, global);
  game::PuzzleEditorSettings settings;
  const std::string templates = parsed.Get("--templates", engine::Assets::PathOf("puzzles"));
  if (parsed.Has("--width")) ParseSize(parsed.Get("--width"), settings.width);
  if (parsed.Has("--height")) ParseSize(parsed.Get("--height"), settings.height);
  if (parsed.Has("--symmetry")) ParseSymmetry(parsed.Get("--symmetry"), settings.symmetry);

  engine::FontId iconFont = 0;
  if (!LoadFonts(iconFont)) return 1;
  engine::Audio::SetBackend(std::make_unique<engine::SilentAudioBackend>());

  engine::PlatformConfig config;
  config.title = "Tilestack layer editor";
  config.appId = TILESTACK_APP_ID;
  config.iconFile = WindowIconPath(engine::Assets::Root());
  config.width = global.windowGiven ? global.windowWidth : 720;
  config.height = global.windowGiven ? global.windowHeight : 800;
  config.dpi = global.dpi;
  std::unique_ptr<engine::Platform> platform;
  engine::SdlPlatform* window = nullptr;
  if (global.headless) {
    platform = std::make_unique<engine::HeadlessPlatform>();
  } else {
    auto owned = std::make_unique<engine::SdlPlatform>();
    window = owned.get();
    platform = std::move(owned);
  }
  engine::Scene scene;
  if (!platform->Init(config, scene)) {
    std::fprintf(stderr, "tilestack editor: %s\n", window ? window->Error().c_str() : "cannot start");
    return 1;
  }
  const game::Palette& palette = game::Palette::Default();
  scene.camera().backgroundColor = palette.Background;

  engine::GameObject& label = scene.CreateObject("Status");
  auto& status = label.AddComponent<engine::TextRenderer>();
  status.fontSize = 0.36f;
  status.color = palette.Primary;
  status.sortingOrder = 10;

  engine::GameObject& root = scene.CreateObject("Editor");
  auto& editor = root.AddComponent<game::PuzzleGenerator>();
  editor.tileTemplate = {CellSprite(true), CellSprite(false), palette.Blue, palette.DarkGray, GuideSprite(),
                         engine::Color{palette.Primary.r, palette.Primary.g, palette.Primary.b, 0.55f}};
  editor.editorSettings = settings;
  editor.templatesDir = templates;
  editor.statusText = &status;
  engine::Log::Info("Editor", "recording into " + templates);

  // Window points per drawable pixel, for the printed cell positions a mouse driver clicks.
  const float pointsPerPixel = static_cast<float>(config.width) / static_cast<float>(std::max(1, scene.screen().width));
  engine::Runner runner(*platform, scene);
  runner.SetWaitWhenIdle(global.frames == 0);  // a counted run must reach its count, as the game's does
  game::PuzzleEditorSettings printed{0, 0, game::PuzzleLayerSymmetry::Vertical};
  size_t printedMarked = SIZE_MAX;
  runner.Run(global.frames, [&] {
    if (scene.input().GetKeyDown(engine::Key::Escape)) runner.RequestQuit();
    if (global.printLayout && editor.Grid().Settings() != printed) {
      printed = editor.Grid().Settings();
      const float h = static_cast<float>(scene.screen().height);
      for (int32_t i = 0; i < printed.width; ++i) {
        for (int32_t j = 0; j < printed.height; ++j) {
          const engine::Vec2 p = scene.camera().WorldToScreenPoint(game::PuzzleGenerator::CellCentre(i, j));
          std::printf("editor cell %d,%d at %.0f,%.0f\n", i, j, static_cast<double>(p.x * pointsPerPixel),
                      static_cast<double>((h - p.y) * pointsPerPixel));
        }
      }
      std::printf("editor cells end\n");
      std::fflush(stdout);
    }
    // Each change of the drawing, so a driver clicks the next cell only once the last one landed.
    if (global.printLayout) {
      const size_t marked = editor.Grid().ActiveCells().size();
      if (marked != printedMarked) {
        printedMarked = marked;
        std::printf("editor marked %zu\n", marked);
        std::fflush(stdout);
      }
    }
  });
  int exitStatus = 0;
  if (!global.screenshot.empty() && !platform->Screenshot(global.screenshot)) {
    std::fprintf(stderr, "tilestack editor: cannot write screenshot %s\n", global.screenshot.c_str());
    exitStatus = 1;
  }
  platform->Shutdown();
  engine::Fonts::Reset();
  engine::Audio::Reset();
  return exitStatus;
}

}  // namespace tilestack
