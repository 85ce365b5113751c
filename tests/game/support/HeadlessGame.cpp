#include "tests/game/support/HeadlessGame.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "engine/DrawList.h"
#include "engine/Image.h"
#include "engine/SoftwareRasterizer.h"
#include "engine/Log.h"
#include "engine/ttf/TtfGlyphSource.h"
#include "game/catalogue/TileLookupSettings.h"
#include "game/display/TileDisplay.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/board/PuzzleData.h"
#include "game/input/GameButton.h"
#include "engine/ProcessState.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "game/hooks/QIVUniques.h"
#include "sdk/ads/AdServices.h"
#include "sdk/helpers/QIVAdHelper.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/Specials.h"
#include "game/scene/SdkServicesFactory.h"
#include "sdk/helpers/DesktopNativeMisc.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVLegal.h"
#include "sdk/helpers/QIVNativeMisc.h"
#include "sdk/popups/ConsentFormPopups.h"
#include "sdk/popups/LocalServices.h"
#include "sdk/services/LocalConsentPlatform.h"
#include "sdk/services/SdkServices.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace game::testing {

namespace {
void PinClock() {
  // The clock stands at 10:21:33 with every date field zero. It is pinned after the state reset in
  // both SetUp and StopScene, so nothing cleared there can undo it.
  LevelProgressionManager::SetClockForTesting([] {
    std::tm t{};
    t.tm_hour = 10;
    t.tm_min = 21;
    t.tm_sec = 33;
    return t;
  });
}
}  // namespace

engine::FontId HeadlessGame::LoadIconFont() {
  // Other tests reset the font registry, so the font is installed afresh for every test.
  engine::Fonts::SetGlyphSource(std::make_unique<engine::TtfGlyphSource>());
  return engine::Fonts::Load("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf");
}

void HeadlessGame::SetUp() {
  engine::ResetProcessState();
  QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
  PinClock();
  _iconFont = LoadIconFont();
  ASSERT_NE(_iconFont, 0) << "icon font missing";
}

void HeadlessGame::TearDown() {
  scene.reset();
  play.reset();
  assets.reset();
  engine::ResetProcessState();
  engine::Fonts::Reset();
}

void HeadlessGame::BuildScene(bool fastAnimations) {
  _fast = fastAnimations;
  if (!scene) scene = std::make_unique<engine::Scene>();
  PlaySceneOptions options;
  options.iconFont = _iconFont;
  options.sound = false;
  options.fastAnimations = fastAnimations;
  options.offerRules = offerRules;
  if (artFace > 0) options.assets = PlayAssets::Load(_iconFont, artFace);
  if (assets) options.assets = assets;
  play = PlayScene::Build(*scene, options);
  if (withSdk) StartSdk();
}

void HeadlessGame::StartSdk() {
  QIV::Services::ServiceSet set = QIV::Services::MakeMemoryServices(sdkSink);
  // The cast is unchecked and relies on MakeMemoryServices supplying a LocalConsentPlatform. The
  // view must be set before the move below empties the set.
  static_cast<QIV::Services::LocalConsentPlatform&>(*set.consent)
      .UseView(std::make_unique<QIV::Popups::ConsentFormPopups>());
  QIV::Services::SdkServices::Use(std::move(set));
  QIV::Helpers::QIVNativeMisc::Use(std::make_unique<QIV::Helpers::DesktopNativeMisc>(country, &scene->screen()));
  QIV::Helpers::QIVLegal::AcceptTermsAtInit(termsAccepted);
  SdkServicesFactory::CreateLifecycle(*scene, {});
}

void HeadlessGame::StartScene(bool fastAnimations) {
  scene.reset();
  BuildScene(fastAnimations);
  Step(1);
  if (withSdk) scene->SetFocus(true);  // as the runner gives it after the first frame
  Settle();
}

void HeadlessGame::StopScene() {
  scene.reset();
  play.reset();
  engine::ResetProcessState(engine::KeepStore::Yes);
  PinClock();
}

void HeadlessGame::Step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) {
    QIV::Services::AdServices::Pump();  // the program's ad layer does this first in each frame
    scene->Frame(dt);
  }
}

// Needs a built scene. The reference is taken before ownership moves to AdServices, so it is good
// only while that service stays installed.
QIV::Services::ScriptedMediationService& HeadlessGame::UseAds(QIV::Services::ScriptedMediationService::Script script,
                                                              QIV::Services::ScriptedMediationService::Fill fill) {
  QIV::Helpers::Specials::InitializeSpecialsFromFile(engine::Assets::PathOf("sdk/specials-desktop.json"));
  auto service = std::make_unique<QIV::Services::ScriptedMediationService>(script, fill);
  QIV::Services::ScriptedMediationService& ads = *service;
  QIV::Services::AdServices::Use(std::move(service), nullptr);
  engine::GameObject& root = scene->CreateObject("AdsRoot");
  QIV::Helpers::QIVUniquesBridge::Init(&scene->CreateObject("QIVUniques", &root.transform()).AddComponent<QIVUniques>());
  QIV::Helpers::QIVAdHelper& helper = root.AddComponent<QIV::Helpers::QIVAdHelper>();
  helper.UseServices(&ads, nullptr);
  helper.Init();
  // The mediator is marked as initialised by hand and startup continues from there, so no
  // initialisation notice is awaited.
  helper.mediator = "APPLOVIN";
  helper.mediatorInitialized = true;
  helper.FinishMediatorInitAndStartup();
  Step(10);  // one notice a frame
  return ads;
}

// Settles first so the button is in place when its position is read, and again so the next level
// is ready. A failed assertion leaves only this helper, not the calling test.
void HeadlessGame::PressNextLevel() {
  Settle();
  ASSERT_NE(play->nextLevelButton, nullptr);
  Tap(play->nextLevelButton->transform().position().XY());
  Settle();
}

// Gives up after 600 frames, 10 seconds at the default step, so a stuck routine cannot hang the
// test. It does not report the timeout.
void HeadlessGame::WaitForPlayOuts() {
  for (int i = 0; i < 600 && hand().ActiveRemoveRoutines() > 0; ++i) Step(1);
}

engine::Vec2 HeadlessGame::ToScreen(engine::Vec2 world) const { return scene->camera().WorldToScreenPoint(world); }

void HeadlessGame::QueueDown(engine::Vec2 world) { scene->input().PushPointerDown(ToScreen(world)); }
void HeadlessGame::QueueUp(engine::Vec2 world) { scene->input().PushPointerUp(ToScreen(world)); }

void HeadlessGame::Tap(engine::Vec2 world) {
  QueueDown(world);
  Step(1);
  QueueUp(world);
  Step(1);
}

// The result points into the builder's display, so look it up again after running frames.
const BoardBuilder::Entry* HeadlessGame::Find(const BoardPosition& p) const {
  for (const auto& e : builder().BoardDisplay()) {
    if (e.first == p) return &e;
  }
  return nullptr;
}

// A missing tile gives a default Vec2, which looks like a real position; TapTile therefore checks
// Find first.
engine::Vec2 HeadlessGame::WorldOf(const BoardPosition& p) const {
  const BoardBuilder::Entry* e = Find(p);
  return e ? e->second.Display->transform().position().XY() : engine::Vec2{};
}

bool HeadlessGame::TapTile(const BoardPosition& p) {
  if (!Find(p)) return false;
  Tap(WorldOf(p));
  return true;
}

bool HeadlessGame::TapIcon(int32_t icon) {
  for (const auto& [p, tile] : builder().BoardDisplay()) {
    // Returns straight after the tap, because the frames it runs may change the container being
    // looped over.
    if (tile.Data.TileIconId == icon && builder().Board().Exposed(p)) return TapTile(p);
  }
  return false;
}

BoardInput::MoveOutcome HeadlessGame::Play(const BoardPosition& p) {
  const BoardInput::MoveOutcome out = hand().ExecuteMove(p);
  Step(2);
  return out;
}

bool HeadlessGame::PlayIcon(int32_t icon) {
  for (const auto& [p, tile] : builder().BoardDisplay()) {
    if (tile.Data.TileIconId == icon && builder().Board().Exposed(p)) return Play(p).taken;
  }
  return false;
}

void HeadlessGame::BuildFlatBoard(int32_t width, int32_t height, int32_t icons) {
  // Three tiles per icon must fill the board exactly: 6 x 3 gives 18 tiles and needs 6 icons. A
  // failed check returns with the old level untouched.
  ASSERT_EQ(width * height, 3 * icons);
  ASSERT_LE(icons, TileLookupSettings::MaxTileVariation());
  PuzzleData p(width, height, 1);
  p.iconVarianceCount = icons;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) p.tilePositions.push_back({x, y, 0});
  builder().ClearBoard();
  builder().ClearHand();
  builder().BuildBoard(p, 0);
  Settle();
}

std::vector<int32_t> HeadlessGame::HandIcons() const {
  std::vector<int32_t> out;
  for (const HandTile& t : hand().Hand()) {
    if (!t.Matched) out.push_back(t.TileIconId);
  }
  return out;
}

std::vector<std::pair<int32_t, int32_t>> HeadlessGame::HandKeys() const {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const HandTile& t : hand().Hand()) out.emplace_back(t.TileIconId, t.SortingOrder);
  return out;
}

// The index is the icon id, and the vector ends at the highest id present: icons 0, 2, 2 give {1,
// 0, 2}. Negative ids count in slot 0, and an empty board gives an empty vector.
std::vector<int32_t> HeadlessGame::BoardIconCounts() const {
  std::vector<int32_t> counts;
  for (const auto& [p, tile] : builder().BoardDisplay()) {
    const auto id = static_cast<size_t>(std::max(0, tile.Data.TileIconId));
    if (counts.size() <= id) counts.resize(id + 1);
    ++counts[id];
  }
  return counts;
}

void HeadlessGame::Shot(const std::string& name) const {
  const char* dir = std::getenv("TILESTACK_SHOTS");
  if (!dir) return;
  engine::DrawList list;
  scene->CollectDraws(list);
  list.Sort();
  engine::Image image;
  engine::SoftwareRasterizer::Render(list, scene->camera(), scene->screen().width, scene->screen().height, image);
  engine::WritePng(std::string(dir) + "/" + name + ".png", image);
}

}  // namespace game::testing
