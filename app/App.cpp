#include "app/App.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <future>
#include <memory>
#include <optional>

#include "app/DataPlaces.h"
#include "app/LayoutPrinter.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/Startup.h"
#include "app/Tools.h"
#include "app/WindowPoints.h"
#include "engine/Assets.h"
#include "game/palette/PaletteAsset.h"
#include "game/display/TileDisplay.h"
#include "game/menus/PauseMenu.h"
#include "game/palette/Palette.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/scene/ApplicationContext.h"
#include "game/scene/PlayScene.h"
#include "game/settings/SettingsManager.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/storage/SafeFile.h"
#include "engine/Fonts.h"
#include "engine/Log.h"
#include "engine/NativeMessages.h"
#include "sdk/helpers/QIVNativeBridge.h"
#include "sdk/helpers/QIVNotifications.h"
#include "engine/Runner.h"
#include "engine/Scene.h"
#include "engine/Textures.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/sdl/SdlAudioBackend.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/storage/DataDirLock.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/helpers/QIVAdHelper.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/ads/AdLayer.h"
#include "sdk/ads/AdNetworkConfig.h"
#include "sdk/helpers/DevModePopups.h"
#include "sdk/popups/PopupManager.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/SdkServices.h"

namespace tilestack {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kRendererSetting = "renderer";

long ResidentKilobytes() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(in >> pages >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Start-up steps log where the memory went, so a regression shows which step grew. Empty unless
// debug lines are written: reading /proc is not free.
std::string ResidentNote() {
  if (!engine::Log::Enabled(engine::LogLevel::Debug)) return {};
  char text[48];
  std::snprintf(text, sizeof text, " (resident %.1f MB)", static_cast<double>(ResidentKilobytes()) / 1024.0);
  return text;
}

// The two start-up moments a player sees, at info level: the window's first frame and the first
// frame with the game in it.
void LogPresented(const char* what, Clock::time_point started) {
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  char line[160];
  std::snprintf(line, sizeof line, "%s presented %.1f ms after start; resident memory %.1f MB", what, ms,
                static_cast<double>(ResidentKilobytes()) / 1024.0);
  engine::Log::Info("App", line);
}

// Creates the directory (and parents, private) and proves it is writable with a probe file.
bool PrepareDataDir(const std::string& dir, std::string& error) {
  std::string why;
  if (!engine::SafeFile::MakePrivateDirectories(dir, why)) {
    error = "cannot create data directory " + dir + ": " + why;
    return false;
  }
  const std::string probe = dir + "/.write-test";
  engine::SafeFile f = engine::SafeFile::OpenWrite(probe, engine::SafeFile::Mode::Truncate);
  if (!f.Ok()) {
    error = "data directory is not writable: " + dir + " (" + f.Error() + ")";
    return false;
  }
  f.Close();
  std::remove(probe.c_str());
  return true;
}

// The sound device, or none (one line): the game runs silent without it.
std::unique_ptr<engine::AudioBackend> OpenSoundDevice(bool headless) {
  if (headless) return nullptr;
  auto device = std::make_unique<engine::SdlAudioBackend>();
  if (device->Open()) return device;
  engine::Log::Info("Audio", "no sound device; running silent");
  return nullptr;
}

// The SDK's services and its analytics record come up before the play scene's first frame: the
// board builder reads the test tag there.
game::SdkServicesConfig SdkConfig(const Options& o, const DataPlaces& places) {
  game::SdkServicesConfig config;
  config.dataDir = places.data;
  config.stateDir = places.state;
  config.cacheDir = places.cache;
  config.specialsFile = o.specialsFile;
  config.carrierCountry = o.carrierCountry;
  config.attribution = o.attribution;
  config.ads = o.ads;
  config.remoteConfig = o.remoteConfig;
  config.notificationIcon = TILESTACK_APP_ID;
  std::string unused;
  QIV::Services::ConsentPlatformSettings::Parse(o.consent, config.consent, unused);  // checked with the flags
  config.termsAccepted = o.termsAccepted;
  config.headless = o.headless;
  config.review = o.review;
  return config;
}

// The flag, else the stored setting; a stored value the game does not know is told once and
// treated as auto.
engine::RendererKind RendererSetting(const Options& o) {
  engine::RendererKind kind = engine::RendererKind::Auto;
  if (!o.renderer.empty()) {
    engine::RendererChoice::Parse(o.renderer, kind);  // checked with the flags
    return kind;
  }
  const auto store = engine::StoredSettings::Shared();
  const std::optional<std::string> stored = store ? store->GetString(kRendererSetting) : std::nullopt;
  if (stored && !engine::RendererChoice::Parse(*stored, kind)) {
    engine::Log::Warning("App", std::string("stored setting \"") + kRendererSetting + "\" is \"" + *stored +
                                    "\", not auto, opengl or software; using auto");
  }
  return kind;
}

int RunGame(const Options& o, const DataPlaces& places, Script script, Clock::time_point started,
            game::ApplicationContext& context, std::future<FontFiles>& fonts) {
  engine::FontId iconFont = 0;
  if (!LoadFonts(iconFont, fonts.get())) return 1;
  engine::Log::Debug("App", "fonts loaded" + ResidentNote());
  // The palettes before anything draws with them (a bad file would otherwise be drawn in plain
  // colours until the scene's assets refuse it).
  try {
    game::PaletteAsset::Load();
  } catch (const engine::AssetError& e) {
    std::fprintf(stderr, "tilestack: bad asset: %s\n", e.what());
    return 1;
  }

  // The templates, catalogue and icon art load on a worker while the window and its GL context
  // open, the two slowest steps of start-up; nothing below touches fonts or textures until the
  // join (an empty frame uses neither).
  // The art is baked for the size tiles are drawn at: the window's safe height in points (a
  // high-density screen turns out larger once the window is open, and is baked again for it).
  const int face = game::IconAtlas::FaceForScreen(
      static_cast<int>(static_cast<float>(o.windowHeight) - o.insetTop - o.insetBottom), game::PlayScene::ViewHeight);
  auto assets = std::async(std::launch::async, [iconFont, face] { return game::PlayAssets::Load(iconFont, face); });

  engine::PlatformConfig config;
  config.appId = TILESTACK_APP_ID;
  config.iconFile = WindowIconPath(engine::Assets::Root());
  config.width = o.windowWidth;
  config.height = o.windowHeight;
  config.dpi = o.dpi;
  config.insetTop = o.insetTop;
  config.insetBottom = o.insetBottom;
  config.insetLeft = o.insetLeft;
  config.insetRight = o.insetRight;
  config.renderer = RendererSetting(o);
  config.layerCache = o.layerCache;

  // A file named on the command line that does not read is the player's mistake: say so and stop.
  std::optional<QIV::Services::AdNetworkConfig> adNetwork;
  if (!o.adNetworkFile.empty()) {
    std::string error;
    adNetwork = QIV::Services::AdNetworkConfig::Load(o.adNetworkFile, error);
    if (!adNetwork) {
      std::fprintf(stderr, "tilestack: --ad-network: %s\n", error.c_str());
      return 1;
    }
  }

  std::unique_ptr<engine::Platform> platform;
  engine::HeadlessPlatform* headless = nullptr;
  engine::SdlPlatform* window = nullptr;
  if (o.headless) {
    auto owned = std::make_unique<engine::HeadlessPlatform>();
    headless = owned.get();
    platform = std::move(owned);
  } else {
    auto owned = std::make_unique<engine::SdlPlatform>();
    window = owned.get();
    platform = std::move(owned);
  }
  engine::Scene scene;
  if (!platform->Init(config, scene)) {
    std::fprintf(stderr, "tilestack: %s\n", window ? window->Error().c_str() : "cannot start");
    return 1;
  }
  // The sound device is not needed until the scene's sounds are made, and opening one can take a
  // while behind a sound server: it opens on a worker too, once there is a window to play for
  // (without a display the sound libraries' complaints would follow the one line that says so).
  auto soundDevice = std::async(std::launch::async, [headless = o.headless] { return OpenSoundDevice(headless); });
  engine::Log::Debug("App", "platform ready" + ResidentNote());
  // Show the window's first frame (the background of the player's palette) before the art is
  // baked, so the window never sits empty or black, nor in another palette's colour, meanwhile.
  scene.camera().backgroundColor = game::SettingsManager::StoredPalette().Background;
  platform->Present(engine::DrawList{}, scene.camera());
  LogPresented("first frame", started);
  // Window points per drawable pixel, fixed by the screen's density: printed positions are in the
  // points a mouse driver uses, whatever size the window has since taken.
  const float pointsPerPixel = static_cast<float>(o.windowWidth) / static_cast<float>(std::max(1, scene.screen().width));
  game::PlaySceneOptions playOptions;
  playOptions.iconFont = iconFont;
  playOptions.winnableDeals = o.winnableDeals;
  // A headless run shows nothing unless it writes a picture: then it paints nothing else either.
  const bool screenshotStep = std::any_of(script.steps.begin(), script.steps.end(), [](const Script::Step& s) {
    return s.kind == Script::Step::Kind::Screenshot;
  });
  playOptions.drawsPictures = !o.headless || !o.screenshot.empty() || screenshotStep;
  playOptions.offerRules = !o.termsAccepted;  // a returning player knows the rules
  std::unique_ptr<game::PlayScene> play;
  try {
    playOptions.assets = assets.get();
    context.UseSoundDevice(soundDevice.get());
    engine::Log::Debug("App", std::string("audio: ") + engine::Audio::Backend().Name());
    const int drawn = game::IconAtlas::FaceForScreen(static_cast<int>(scene.screen().safeArea.height),
                                                     game::PlayScene::ViewHeight);
    if (drawn * 4 > face * 5) {
      engine::Log::Info("App", "tiles are drawn " + std::to_string(drawn) + " pixels wide, not " + std::to_string(face) +
                                   ": the art is baked again for them");
      playOptions.assets = game::PlayAssets::Load(iconFont, drawn);
    }
    engine::Log::Debug("App", "assets ready" + ResidentNote());
    play = game::PlayScene::Build(scene, playOptions);
  } catch (const engine::AssetError& e) {
    std::fprintf(stderr, "tilestack: bad asset: %s\n", e.what());
    platform->Shutdown();
    return 1;
  }
  engine::Log::Debug("App", "scene built" + ResidentNote());
  game::SdkServicesConfig sdkConfig = SdkConfig(o, places);
  sdkConfig.adNetwork = std::move(adNetwork);
  context.StartSdk(scene, std::move(sdkConfig));
  for (const Options::Notification& n : o.notifications) {
    QIV::Helpers::QIVNotifications::ScheduleNotification(QIV::Helpers::QIVNotification("cli", n.title, n.text),
                                                         n.minutes);
  }
  // Delivered at the first frame's start, as native code's messages would arrive.
  for (const std::string& m : o.nativeMessages) {
    const size_t eq = m.find('=');
    engine::NativeMessages::Send(QIV::Helpers::QIVNativeBridge::OBJECT_NAME, m.substr(0, eq), m.substr(eq + 1));
  }
  // The developer popups are built from the SDK's state when shown, not read from files.
  if (o.popup == "DevModePopup" && QIV::Popups::PopupManager::Main()) {
    QIV::Popups::DevModePopups::ShowDevModePopup();
  } else if (o.popup == "PublicDevModePopup" && QIV::Popups::PopupManager::Main()) {
    QIV::Popups::DevModePopups::ShowPublicDevModePopup();
  } else if (!o.popup.empty() &&
             (!QIV::Popups::PopupManager::Main() || !QIV::Popups::PopupManager::Main()->ShowPopup(o.popup))) {
    std::fprintf(stderr, "tilestack: no popup asset named %s (tilestack popups check lists problems)\n", o.popup.c_str());
    game::SdkServicesFactory::Destroy();
    platform->Shutdown();
    return 2;
  }

  const engine::GameObject* adLayerObject = scene.Find("AdLayer");
  const engine::Component* adLayer =
      adLayerObject ? adLayerObject->GetComponent<QIV::Services::AdLayer>() : nullptr;
  engine::Runner runner(*platform, scene);
  runner.SetWaitWhenIdle(o.frames == 0);  // a counted run must reach its count
  bool first = true;
  uint64_t texturesAtStart = 0;
  const WindowPoints points(scene, pointsPerPixel);
  LayoutPrinter layout(scene, *play->boardBuilder, points);
  std::unique_ptr<ScriptRunner> steps;
  if (headless && !o.script.empty()) steps = std::make_unique<ScriptRunner>(std::move(script), *headless, scene, points);
  ScriptRunner::State stepsState = ScriptRunner::State::Running;
  runner.Run(o.frames, [&] {
    if (o.printLayout) {
      // The ad services' timers (retries, impression checks, the banner's refresh, a loaded ad's
      // expiry) wait in the background for seconds to hours: no motion on screen.
      const engine::RoutineScheduler& routines = scene.routines();
      size_t waiting = adLayer ? routines.RunningCountOf(adLayer) : 0;
      if (const QIV::Helpers::QIVAdHelper* ads = QIV::Helpers::QIVAdHelper::Shared()) waiting += routines.RunningCountOf(ads);
      layout.AfterFrame(routines.RunningCount() == waiting, static_cast<int>(play->boardInput->HandFullness()));
    }
    if (first) {
      first = false;
      texturesAtStart = engine::Textures::CreatedCount();
      LogPresented("first game frame", started);
    }
    engine::Input& in = scene.input();
    if (play->pauseMenu->QuitRequested()) {
      runner.RequestQuit();
      return;
    }
    if (in.RawKeyDown(engine::Key::F11)) platform->ToggleFullscreen();  // also over a popup
    if (steps && stepsState == ScriptRunner::State::Running) {
      stepsState = steps->AfterFrame();
      if (stepsState != ScriptRunner::State::Running) runner.RequestQuit();
    }
  });
  // Text met for the first time can still add a glyph page; the art itself never adds a texture.
  engine::Log::Debug("App", "textures created after the first game frame: " +
                                std::to_string(engine::Textures::CreatedCount() - texturesAtStart) + " (" +
                                std::to_string(engine::Textures::Count()) + " in all)");
  int status = 0;
  if (steps && stepsState == ScriptRunner::State::Failed) {
    std::fprintf(stderr, "tilestack: script %s %s\n", o.script.c_str(), steps->Error().c_str());
    status = 1;
  } else if (steps && stepsState == ScriptRunner::State::Running && runner.FramesRun() >= o.frames && o.frames > 0) {
    engine::Log::Warning("App", "--frames ended the run before the script did (at its line " +
                                    std::to_string(steps->Line()) + ")");
  }
  if (!o.screenshot.empty()) {
    if (platform->Screenshot(o.screenshot)) {
      engine::Log::Info("App", "screenshot written to " + o.screenshot);
    } else {
      std::fprintf(stderr, "tilestack: cannot write screenshot %s\n", o.screenshot.c_str());
      status = 1;
    }
  }
  // The services write out what they hold while the scene still stands.
  game::SdkServicesFactory::Destroy();
  platform->Shutdown();
  engine::Fonts::Reset();
  return status;
}

}  // namespace

int RunApp(int argc, char** argv) {
  const auto started = Clock::now();
  UseSessionLanguage();
  std::vector<std::string> args(argv + 1, argv + argc);
  Options o;
  std::string error;
  if (!ParseOptions(args, o, error)) {
    std::fputs(GameFlags().ErrorLine(error).c_str(), stderr);
    return 2;
  }
  if (const Tool* tool = FindTool(o.command)) return RunTool(*tool, o.commandArgs);
  if (o.help) {
    std::fputs(GameFlags().Help().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("tilestack %s\n", TILESTACK_VERSION);
    return 0;
  }
  engine::Log::SetLevel(o.logLevel);
  engine::Assets::SetRoot(o.assetsDir.empty() ? DefaultAssetDir() : o.assetsDir);
  engine::Log::Debug("App", "assets from " + engine::Assets::Root());

  const DataPlaces places = o.dataDir.empty() ? DataPlaces::Default() : DataPlaces::In(o.dataDir);
  const std::string& dataDir = places.data;
  engine::Device::SetDataDirectory(dataDir);
  if (dataDir.empty()) {
    std::fprintf(stderr, "tilestack: no home directory to keep the save in (neither XDG_DATA_HOME nor HOME is an "
                         "absolute path, and the account has none); give one with --data-dir DIR\n");
    return 1;
  }

  if (!o.headless) {
    if (const std::string missing = engine::SdlPlatform::MissingDisplay(); !missing.empty()) {
      std::fprintf(stderr, "tilestack: %s\n", missing.c_str());
      return 1;
    }
  }
  // A script is checked whole before anything starts, so a typo costs no start-up.
  Script script;
  if (!o.script.empty() && !Script::Load(o.script, o.windowWidth, o.windowHeight, script, error)) {
    std::fprintf(stderr, "tilestack: %s\n", error.c_str());
    return 2;
  }

  // Before any worker starts: these set environment variables, which workers read (the sound
  // library while it opens its device, fontconfig, ...), and a read racing a write can crash.
  if (!o.headless) {
    engine::SdlPlatform::NameWindowClass(TILESTACK_APP_ID);
  }
  // Asking fontconfig reads its caches: that overlaps with taking the lock and opening the save.
  std::future<FontFiles> fonts = std::async(std::launch::async, [] { return FindFonts(); });

  // Only the game needs the directory ready; the tools make it (or refuse to) as they need.
  if (!PrepareDataDir(dataDir, error)) {
    std::fprintf(stderr, "tilestack: %s\n", error.c_str());
    return 1;
  }
  // One writer per data directory: a second copy would race the first on every save.
  engine::DataDirLock lock = engine::DataDirLock::Acquire(dataDir);
  if (!lock.Held()) {
    std::fprintf(stderr, "tilestack: %s\n", lock.Message().c_str());
    return 1;
  }
  if (!places.MakeFolders(error)) {
    std::fprintf(stderr, "tilestack: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& line : places.MoveOlderFiles()) engine::Log::Info("App", line);
  game::ApplicationContext context({dataDir});
  // A damaged or unwritable save is logged by the store itself, and the game plays on from what it
  // could read. A save that is there but cannot be read at all is never replaced by a fresh game.
  const engine::StoredSettings& store = context.Store();
  std::error_code ec;
  if (store.Report().status == engine::StoredSettings::OpenStatus::Unavailable &&
      std::filesystem::is_regular_file(store.File(), ec) && std::filesystem::file_size(store.File(), ec) > 0) {
    std::fprintf(stderr, "tilestack: cannot read the save %s (%s); not starting, so it is not replaced by a new game\n",
                 store.File().c_str(), store.Report().error.c_str());
    return 1;
  }
  return RunGame(o, places, std::move(script), started, context, fonts);
}

}  // namespace tilestack
