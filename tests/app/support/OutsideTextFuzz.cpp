#include "app/support/OutsideTextFuzz.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"
#include "app/tools/RemoteConfigServer.h"
#include "engine/MainThreadQueue.h"
#include "engine/NativeMessages.h"
#include "engine/storage/SafeFile.h"
#include "game/editor/PuzzleTemplateFile.h"
#include "game/progression/StreakManager.h"
#include "game/puzzle/PuzzleLayers.h"
#include "sdk/helpers/DesktopNativeMisc.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVLegal.h"
#include "sdk/helpers/QIVNativeBridge.h"
#include "engine/Utf8.h"
#include "game/capsules/CollectionSettings.h"
#include "game/capsules/GachaEarnManager.h"
#include "game/capsules/GachaOpenManager.h"
#include "game/hooks/QIVUniques.h"
#include "game/rules/HandTile.h"
#include "game/screens/MenuSaveData.h"
#include "sdk/saving/RecordJson.h"
#include "engine/Assets.h"
#include "engine/JsonText.h"
#include "sdk/helpers/QIVNotifications.h"
#include "sdk/saving/MapSaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/ConsentPlatformSettings.h"
#include "sdk/services/DocumentRemoteConfigService.h"
#include "sdk/services/LocalAttributionService.h"
#include "sdk/popups/LocalReviewService.h"

namespace tilestack::fuzz {
namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A stored record: read member by member (a member out of its type keeps its default), and what
// was read writes a text that reads back to the same text.
template <class Record>
void RecordRoundTrip(const std::string& text) {
  nlohmann::ordered_json j;
  try {
    j = engine::JsonText::Parse(text);
  } catch (const engine::JsonTextError&) {
    return;
  }
  Record record{};
  try {
    QIV::Saving::ReadJson(j, record);
  } catch (const std::exception&) {
    return;  // refused whole (a member of another JSON type), as the save store's reader does
  }
  std::string once;
  QIV::Saving::AppendJson(once, record);
  Record again{};
  QIV::Saving::ReadJson(engine::JsonText::Parse(once), again);
  std::string twice;
  QIV::Saving::AppendJson(twice, again);
  Check(once == twice);
}

// A file only this process uses, in memory where the system has it.
const std::string& ScratchFile() {
  static const std::string path = [] {
    const char* shm = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(shm) + "/tilestack-fuzz-" + std::to_string(getpid()) + ".json";
  }();
  return path;
}

// A folder only this process uses, for the editor's template file.
const std::string& ScratchDir() {
  static const std::string dir = [] {
    const std::string d = ScratchFile() + ".templates";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

std::string ReadBack(const std::string& path) {
  std::string text, why;
  engine::SafeFile::ReadAll(path, text, why, game::PuzzleTemplateFile::MAX_FILE_BYTES);
  return text;
}

// The editor's read-merge-write over an existing file: the layer lands and the file still loads as
// the game reads it (old entries kept, in the assets' layout), or the file is left byte for byte.
void TemplateFileMerge(const std::string& text) {
  if (text.empty()) return;
  // A square layer goes to a file the builder reads (and into its smart layers), a 3x4 one to another.
  game::PuzzleBaseLayer layer;
  const bool square = (static_cast<uint8_t>(text[0]) & 1) == 0;
  layer.width = 3;
  layer.height = square ? 3 : 4;
  layer.tiles = {{0, 0}, {2, 0}, {1, 1}};
  layer.symmetry = game::PuzzleLayerSymmetry::Dual;
  const std::string path = ScratchDir() + "/" + game::PuzzleTemplateFile::FileNameFor(layer.width, layer.height);
  const std::string before = text.substr(1);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << before;
  game::PuzzleTemplateFile::Saved saved;
  std::string error;
  const bool ok = game::PuzzleTemplateFile::Append(ScratchDir(), layer, saved, error);
  const std::string after = ReadBack(path);
  if (!ok) {
    Check(!error.empty() && error.find('\n') == std::string::npos);
    Check(after == before);
    return;
  }
  const auto root = engine::JsonText::Parse(after);
  const game::PuzzleLayers read = game::PuzzleLayers::FromJson(root, path);
  Check(static_cast<int32_t>(read.layers.size()) == saved.total && saved.tiles == 3);
  Check(read.layers.back().width == layer.width && read.layers.back().height == layer.height &&
        read.layers.back().tiles.size() == 3);
  Check(saved.smartIndex == (square ? static_cast<int32_t>(read.smartLayers.size()) - 1 : -1));
  Check(game::PuzzleTemplateFile::Format(root) == after);
}

void ConfigRequest(const std::string& head) {
  const tilestack::RemoteConfigServer::Route route = tilestack::RemoteConfigServer::RouteOf(head);
  Check(route.line.size() <= 200 && route.line.find("\r\n") == std::string::npos);
  Check(route.status == 200 || route.status == 400 || route.status == 404 || route.status == 405);
  Check((route.status == 200) == !route.name.empty());
  // What is served is one plain name inside the folder: never a path, a parent or a hidden file.
  if (route.status == 200) {
    Check(tilestack::RemoteConfigServer::IsServableName(route.name));
    Check(route.name.find('/') == std::string::npos && route.name[0] != '.');
    Check(head.find("\r\n\r\n") != std::string::npos && head.rfind("GET /", 0) == 0);
  }
}

// A game flag's value: taken within its ranges, or refused with one line.
void FlagValue(const std::string& text) {
  if (text.empty()) return;
  static const char* const flags[] = {"--device", "--window", "--native-message", "--schedule-notification"};
  const uint8_t which = static_cast<uint8_t>(text[0]) % 4;
  const std::string value = text.substr(1);
  tilestack::Options o;
  std::string error;
  if (!tilestack::ParseOptions({std::string(flags[which]) + "=" + value}, o, error)) {
    Check(!error.empty() && error.find('\n') == std::string::npos);
    return;
  }
  Check(o.windowWidth >= 1 && o.windowWidth <= 16384 && o.windowHeight >= 1 && o.windowHeight <= 16384);
  switch (which) {
    case 0: Check(o.device == value && o.windowGiven && o.dpi >= 10 && o.dpi <= 2000); break;
    case 1: Check(o.windowGiven); break;
    case 2: Check(o.nativeMessages.size() == 1 && o.nativeMessages[0] == value && value.find('=') + 1 > 1); break;
    default:
      Check(o.notifications.size() == 1 && o.notifications[0].minutes >= 0 && o.notifications[0].minutes <= 525600);
      Check(!o.notifications[0].title.empty() && engine::Utf8::IsValid(o.notifications[0].text));
      break;
  }
}

// The native helper, counting the answers to keyword checks.
class CountingNative : public QIV::Helpers::DesktopNativeMisc {
 public:
  int* answers = nullptr;
  void nativeQIVALCustAdSendKWCheckNotifForALAdId(const std::string& ad, bool) override {
    Check(ad.size() <= QIV::Helpers::QIVNativeBridge::MAX_PARAMETER);
    ++*answers;
  }
};

// A message from native code, through the engine's dispatch to the SDK's bridge: delivered at the
// next drain, a keyword check always answered once, nothing opened.
void NativeMessage(const std::string& text) {
  static const char* const methods[] = {"QIVAppLovinCustomAdCheckKeywords", "QIVAppLovinCustomAdSendAnlEvent",
                                        "QIVAppLovinCustomAdGoToStoreListing", "QIVAppLovinCustomAdGoToURL",
                                        "QIVUniquesNativeToEngineMsg"};
  const size_t nul = text.find('\0');
  std::string method = nul == std::string::npos ? std::string() : text.substr(0, nul);
  const std::string parameter = nul == std::string::npos ? text : text.substr(nul + 1);
  // A one-byte method names one of the bridge's, so the fuzzer reaches them all without spelling them.
  if (method.size() == 1) method = methods[static_cast<uint8_t>(method[0]) % 5];
  // Set once and left set: each setenv of the name allocates anew, and a run that ends with more
  // allocations than it started with makes the fuzzer search for a leak.
  static const bool noOpen = setenv("TILESTACK_NO_OPEN_URL", "1", 1) == 0;
  (void)noOpen;
  int answers = 0;
  auto native = std::make_unique<CountingNative>();
  native->answers = &answers;
  QIV::Helpers::QIVNativeMisc::Use(std::move(native));
  {
    QIV::Helpers::QIVNativeBridge bridge;
    engine::NativeMessages::Register(QIV::Helpers::QIVNativeBridge::OBJECT_NAME, &bridge);
    engine::NativeMessages::Send(QIV::Helpers::QIVNativeBridge::OBJECT_NAME, method, parameter);
    engine::MainThreadQueue::Shared().Drain();
    engine::NativeMessages::Unregister(QIV::Helpers::QIVNativeBridge::OBJECT_NAME, &bridge);
  }
  Check(!engine::MainThreadQueue::Shared().Pending());
  const bool check = method == methods[0] && parameter.size() <= engine::NativeMessages::MAX_PARAMETER;
  Check(answers == (check ? 1 : 0));
  // The events it sent wait for an analytics service that never starts here: dropped, so each run
  // frees what it allocated.
  QIV::Helpers::QIVAnalytics::Reset();
  QIV::Helpers::QIVNativeMisc::Reset();
}

// The stored time of the last streak save, whatever its text: a win counts one, the next two.
void StreakDate(const std::string& text) {
  QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MapSaveBridge>());
  QIV::Saving::QIVSave::SaveString(game::StreakManager::PREVIOUS_DATE_TIME_KEY, text);
  game::StreakManager::Reset();
  game::StreakManager::LogStreak();
  const game::StreakCounters one{1, 1, 1, 1};
  Check(game::StreakCounters{game::StreakManager::DailyStreak(), game::StreakManager::WeeklyStreak(),
                             game::StreakManager::MonthlyStreak(), game::StreakManager::AllTimeStreak()} == one);
  // What was stored reads back as a time.
  const auto stored = QIV::Saving::DateTime::Parse(
      QIV::Saving::QIVSave::LoadString(game::StreakManager::PREVIOUS_DATE_TIME_KEY, ""));
  (void)stored;
  game::StreakManager::LogStreak();
  Check(game::StreakManager::DailyStreak() == 2 && game::StreakManager::AllTimeStreak() == 2);
  game::StreakManager::Reset();
  QIV::Saving::QIVSave::Reset();
}

// The stored consent strings: a purpose is granted exactly when its place in either string is '1'.
void ConsentStrings(const std::string& text) {
  QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MapSaveBridge>());
  const size_t nul = text.find('\0');
  const std::string consents = text.substr(0, nul);
  const std::string interests = nul == std::string::npos ? std::string() : text.substr(nul + 1);
  QIV::Saving::QIVSave::SaveString("IABTCF_PurposeConsents", consents);
  if (nul != std::string::npos) QIV::Saving::QIVSave::SaveString("IABTCF_PurposeLegitimateInterests", interests);
  for (int purpose : {-1, 0, 1, 2, 4, 7, 11, 12, 24, 100000}) {
    const size_t at = static_cast<size_t>(purpose - 1);
    const bool expected = purpose > 0 && ((at < consents.size() && consents[at] == '1') ||
                                          (at < interests.size() && interests[at] == '1'));
    Check(QIV::Helpers::QIVLegal::ConsentOrLiGrantedForPurpose(purpose) == expected);
  }
  QIV::Helpers::QIVNativeMisc::Reset();
  QIV::Saving::QIVSave::Reset();
}

}  // namespace

int OutsideTextFuzz::Run(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto reader = static_cast<Reader>(data[0] % Count);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (reader) {
    case Collection: {
      try {
        const auto j = engine::JsonText::Parse(text);
        const game::CollectionSettings s = game::CollectionSettings::FromJson(j, "collection.json");
        Check(s.displayDimensions.x >= 1 && s.displayDimensions.x <= game::CollectionSettings::MaxColumns);
        Check(s.spacePerIcon.x >= game::CollectionSettings::MinCell && s.spacePerIcon.x <= game::CollectionSettings::MaxCell);
        Check(s.spacePerIcon.y >= game::CollectionSettings::MinCell && s.spacePerIcon.y <= game::CollectionSettings::MaxCell);
      } catch (const engine::JsonTextError&) {
      } catch (const engine::AssetError&) {
      }
      break;
    }
    case RemoteDocument: {
      std::map<std::string, std::string> values;
      std::string error;
      if (QIV::Services::DocumentRemoteConfigService::ParseDocument(text, values, error)) {
        for (const auto& [k, v] : values) Check(engine::Utf8::IsValid(k) && engine::Utf8::IsValid(v));
      } else {
        Check(!error.empty());
      }
      break;
    }
    case RemoteCache: {
      std::ofstream(ScratchFile(), std::ios::binary | std::ios::trunc) << text;
      QIV::Services::DocumentRemoteConfigService service("", ScratchFile(), nullptr);
      (void)service.Info();
      break;
    }
    case ScriptFile: {
      tilestack::Script script;
      std::string error;
      if (!tilestack::Script::Parse(text, 540, 960, script, error)) Check(!error.empty());
      break;
    }
    case Attribution: {
      QIV::Services::AttributionAnswer answer;
      QIV::Services::AttributionAnswer::Parse(text, answer);
      break;
    }
    case Review: {
      QIV::Services::ReviewSettings settings;
      QIV::Services::ReviewSettings::Parse(text, settings);
      break;
    }
    case ConsentPlatform: {
      QIV::Services::ConsentPlatformSettings settings;
      std::string error;
      QIV::Services::ConsentPlatformSettings::Parse(text, settings, error);
      break;
    }
    case Notifications: {
      QIV::Saving::QIVSave::UseBridge(std::make_unique<QIV::Saving::MapSaveBridge>());
      QIV::Helpers::QIVNotifications::Reset();
      QIV::Saving::QIVSave::SaveString(QIV::Helpers::QIVNotifications::PENDING_KEY, text);
      for (const auto& p : QIV::Helpers::QIVNotifications::PendingNotifications()) {
        Check(engine::Utf8::IsValid(p.title) && engine::Utf8::IsValid(p.text));
      }
      QIV::Helpers::QIVNotifications::Reset();
      QIV::Saving::QIVSave::Reset();
      break;
    }
    case Utf8Text: {
      const std::string valid = engine::Utf8::MakeValid(text);
      Check(engine::Utf8::IsValid(valid));
      Check(engine::Utf8::IsValid(text) == (valid == text));
      break;
    }
    case GameRecords: {
      if (text.empty()) break;
      const std::string rest = text.substr(1);
      switch (static_cast<uint8_t>(text[0]) % 5) {
        case 0: RecordRoundTrip<game::GachaEarnManager::GachaEarnSaveData>(rest); break;
        case 1: RecordRoundTrip<game::GachaOpenManager::GachaSaveData>(rest); break;
        case 2: RecordRoundTrip<std::vector<game::HandTileSaveData>>(rest); break;
        case 3: RecordRoundTrip<game::MenuSaveData>(rest); break;
        default: RecordRoundTrip<game::QIVUniques::PersistentData>(rest); break;
      }
      break;
    }
    case TemplateFile: TemplateFileMerge(text); break;
    case ConfigRequest: fuzz::ConfigRequest(text); break;
    case FlagValue: fuzz::FlagValue(text); break;
    case NativeMessage: fuzz::NativeMessage(text); break;
    case StreakDate: fuzz::StreakDate(text); break;
    case ConsentStrings: fuzz::ConsentStrings(text); break;
    case Count: break;
  }
  return 0;
}

}  // namespace tilestack::fuzz
