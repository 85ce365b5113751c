#include "app/support/OutsideTextFuzz.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Script.h"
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
    case Count: break;
  }
  return 0;
}

}  // namespace tilestack::fuzz
