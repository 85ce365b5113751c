#include "app/tools/AutoplayTool.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include "app/Startup.h"
#include "app/tools/Autoplayer.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/DrawList.h"
#include "engine/RendererChoice.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/sdl/SdlPlatform.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/scene/PlayScene.h"
#include "engine/ProcessState.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"
#include "sdk/saving/MapSaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace tilestack {
namespace {

// The second field of statm is the resident size in pages, counted here as 4096 bytes each: 25600
// pages give 100 MB. Where the file cannot be opened or parsed the result is 0, which means
// unknown rather than no memory.
double ResidentMegabytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return n == 2 ? static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0) : 0;
}

// The whole text must be a number: "12x" stops at the x and fails. A minus sign is accepted, so
// callers check the range themselves.
bool ParseNumber(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

FlagTable AutoplayFlags() {
  FlagTable t("tilestack autoplay");
  t.Usage("--levels N [--seed S] [--strategy greedy|random|solver] [--window [WxH]]");
  t.Notes("Plays N levels headless through the real input path (a lost level is retried and counts as one "
          "played); prints each level and a summary. The player's save is not touched. --strategy solver plays "
          "the exact solver's line; a deal it proves unwinnable is played greedily and counted apart.");
  t.Value("--levels", "N", "how many levels to play", flagcheck::Integer(1, INT64_MAX));
  t.Value("--seed", "S", "the bots' and the deals' seed, 0 .. 4294967295 (default 1)", flagcheck::Integer(0, UINT32_MAX));
  t.Choice("--strategy", "S", "how the bot picks its tiles (default greedy)", {"greedy", "random", "solver"});
  t.AddAll(GameFlagRows({"--window", "--renderer", "--screenshot", "--winnable-deals", "--assets", "--log-level"}));
  return t;
}

int RunAutoplayTool(const std::vector<std::string>& args) {
  const FlagTable table = AutoplayFlags();
  const FlagTable::Parsed parsed = table.Parse(args);
  if (const int status = table.Finish(parsed); status >= 0) return status;
  const auto usage = [&table](const std::string& why) {
    std::fputs(table.ErrorLine(why).c_str(), stderr);
    return 2;
  };
  if (!parsed.words.empty()) return usage("takes no word " + parsed.words.front());
  if (!parsed.Has("--levels")) return usage("--levels N is required");
  Options global;
  FillOptions(parsed, global);
  long long levels = 0, seed = 1;
  ParseNumber(parsed.Get("--levels"), levels);
  if (parsed.Has("--seed")) ParseNumber(parsed.Get("--seed"), seed);
  const std::string s = parsed.Get("--strategy", "greedy");
  const AutoplayStrategy strategy =
      s == "greedy" ? AutoplayStrategy::Greedy : s == "random" ? AutoplayStrategy::Random : AutoplayStrategy::Solver;

  engine::FontId iconFont = 0;
  if (!LoadFonts(iconFont)) return 1;
  engine::Audio::SetBackend(std::make_unique<engine::SilentAudioBackend>());
  QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MapSaveBridge>());
  // Icon placement is seeded from the clock; a clock made from --seed makes runs repeatable.
  auto tick = std::make_shared<long long>(seed * 7919);
  game::LevelProgressionManager::SetClockForTesting([tick] {
    std::tm t{};
    const long long v = (*tick)++;
    t.tm_hour = static_cast<int>(v / 3600 % 24);
    t.tm_min = static_cast<int>(v / 60 % 60);
    t.tm_sec = static_cast<int>(v % 60);
    return t;
  });

  engine::Scene scene;
  scene.screen().Set(global.windowWidth, global.windowHeight, 96);
  std::unique_ptr<engine::SdlPlatform> window;
  engine::DrawList list;
  if (global.windowGiven && !global.headless) {
    window = std::make_unique<engine::SdlPlatform>();
    engine::PlatformConfig config;
    config.width = global.windowWidth;
    config.height = global.windowHeight;
    config.appId = TILESTACK_APP_ID;
    config.iconFile = WindowIconPath(engine::Assets::Root());
    if (!global.renderer.empty()) engine::RendererChoice::Parse(global.renderer, config.renderer);
    if (!window->Init(config, scene)) {
      std::fprintf(stderr, "tilestack autoplay: %s\n", window->Error().c_str());
      return 1;
    }
  }
  game::PlaySceneOptions options;
  options.iconFont = iconFont;
  options.sound = false;
  options.fastAnimations = !window;
  options.drawsPictures = window != nullptr;
  options.winnableDeals = global.winnableDeals;
  std::unique_ptr<game::PlayScene> play;
  try {
    play = game::PlayScene::Build(scene, options);
  } catch (const engine::AssetError& e) {
    std::fprintf(stderr, "tilestack: bad asset: %s\n", e.what());
    return 1;
  }
  // Headless, the screen never changes size: the layout is fitted when something asks for it (a new
  // board) instead of every frame, as a window does to follow its resizes.
  if (!window && play->aspectRatioManager) play->aspectRatioManager->constantUpdate = false;
  Autoplayer bot(scene, *play, strategy, static_cast<uint32_t>(seed));
  bool quit = false;
  if (window) {
    bot.frameStep = 1.0 / 60;
    bot.afterFrame = [&] {
      if (!window->PumpEvents(scene)) quit = true;
      list.Clear();
      scene.CollectDraws(list);
      list.Sort();
      window->Present(list, scene.camera());
      window->FrameDelta();  // paces the loop to the frame-rate target
    };
  }

  int won = 0, unwinnable = 0, unknown = 0, lostWinnable = 0;
  double solveMs = 0;
  long long moves = 0;
  const auto started = std::chrono::steady_clock::now();
  long long played = 0;
  double residentEarly = 0;
  for (; played < levels && !quit; ++played) {
    if (played == std::min<long long>(100, levels / 10)) residentEarly = ResidentMegabytes();
    const LevelResult r = bot.PlayLevel();
    won += r.won ? 1 : 0;
    moves += r.moves;
    if (strategy == AutoplayStrategy::Solver) {
      unwinnable += r.solverAnswer == game::SolveAnswer::Unwinnable ? 1 : 0;
      unknown += r.solverAnswer == game::SolveAnswer::Unknown ? 1 : 0;
      lostWinnable += !r.won && r.solverAnswer == game::SolveAnswer::Winnable ? 1 : 0;
      solveMs += r.solveMs;
      std::printf("level %5d: %-4s tiles %3d  moves %3d  %7.2f ms  deal %s (solved in %.2f ms)\n", r.level + 1,
                  r.won ? "won" : "lost", r.tiles, r.moves, r.seconds * 1000.0, game::SolveAnswerName(r.solverAnswer),
                  r.solveMs);
    } else {
      std::printf("level %5d: %-4s tiles %3d  moves %3d  %7.2f ms\n", r.level + 1, r.won ? "won" : "lost", r.tiles,
                  r.moves, r.seconds * 1000.0);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%lld levels: %d won (%.1f%%), %lld lost, %lld moves, %.1f s, %.1f levels per second\n", played, won,
              played ? 100.0 * won / static_cast<double>(played) : 0.0, played - won, moves, seconds,
              seconds > 0 ? static_cast<double>(played) / seconds : 0.0);
  if (strategy == AutoplayStrategy::Solver) {
    std::printf("solver: %lld winnable deals (%d of them lost), %d unwinnable, %d unknown; %.1f ms solving\n",
                played - unwinnable - unknown, lostWinnable, unwinnable, unknown, solveMs);
  }
  std::printf("resident memory %.1f MB after %lld levels, %.1f MB at the end\n", residentEarly,
              std::min<long long>(100, levels / 10), ResidentMegabytes());
  if (window && !global.screenshot.empty() && !window->Screenshot(global.screenshot)) {
    std::fprintf(stderr, "tilestack autoplay: could not write the screenshot %s\n", global.screenshot.c_str());
  }
  if (window) window->Shutdown();
  play.reset();
  engine::ResetProcessState();
  return 0;
}

}  // namespace tilestack
