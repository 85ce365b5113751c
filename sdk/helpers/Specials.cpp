#include "sdk/helpers/Specials.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "sdk/helpers/QIVDebug.h"

namespace QIV::Helpers {
namespace {
constexpr const char* TAG = "Specials";

bool ReadCapped(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Error(TAG, path + ": cannot be read; SDK keys and ad-unit ids are empty");
    return false;
  }
  // One byte more than the limit, so an oversized file is noticed without reading all of it: 65536
  // bytes pass, and reading 65537 means too large.
  std::string text(Specials::MAX_BYTES + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Cuts the buffer to the bytes really read; otherwise the zero padding would reach the JSON
  // parser.
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > Specials::MAX_BYTES) {
    engine::Log::Error(TAG, path + ": larger than " + std::to_string(Specials::MAX_BYTES / 1024) + " KB; not read");
    return false;
  }
  out = std::move(text);
  return true;
}
}  // namespace

std::map<std::string, std::string>& Specials::Values() {
  // Built on first use, so it is ready even for a caller that runs during static initialisation.
  static std::map<std::string, std::string> values;
  return values;
}

const std::vector<std::string>& Specials::KnownKeys() {
  static const std::vector<std::string> keys = {
      "APPSFLYER_DEV_KEY",         "APPLOVIN_KEY",           "APS_APP_ID",
      "APPLOVIN_INTERSTITIAL_ONRESUME", "APPLOVIN_INTERSTITIAL_NEWGAME", "APPLOVIN_INTERSTITIAL_GAMEWON",
      "APPLOVIN_REWARDED_CNTU",    "APPLOVIN_REWARDED_2XM",  "APPLOVIN_REWARDED_XTRA",
      "APPLOVIN_BANNER",           "APPLOVIN_APPOPEN_ONRESUME", "APS_APPLOVIN_BANNER",
      "APS_APPLOVIN_VIDEO_NEWGAME", "APS_APPLOVIN_VIDEO_GAMEWON", "APP_DISP_NAME_SHORT"};
  return keys;
}

bool Specials::Parse(const std::string& text, const std::string& source, std::map<std::string, std::string>& out) {
  nlohmann::ordered_json doc;
  try {
    // A flat object: anything nested deeper than one level is refused while parsing.
    doc = nlohmann::ordered_json::parse(text, [](int depth, nlohmann::ordered_json::parse_event_t, nlohmann::ordered_json&) {
      // The root opens at depth 0 and its keys and values are at depth 1. {"a":{"b":"c"}} throws
      // at "b", depth 2, and the catch below reports it. {"a":{}} gets through here and is skipped
      // later as a value that is not a text.
      if (depth > 1) throw std::invalid_argument("nested deeper than a flat object of texts");
      return true;
    });
  } catch (const std::exception& e) {
    engine::Log::Error(TAG, source + ": not valid JSON (" + std::string(e.what()).substr(0, 200) +
                                "); SDK keys and ad-unit ids are empty");
    return false;
  }
  if (!doc.is_object()) {
    engine::Log::Error(TAG, source + ": expected one JSON object, found " + doc.type_name());
    return false;
  }
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_string()) {
      engine::Log::Error(TAG, source + ": /" + key + ": expected a text, found " + value.type_name() + "; ignored");
      // One bad entry does not reject the document; the other texts still load.
      continue;
    }
    out[key] = value.get<std::string>();
  }
  return true;
}

bool Specials::InitializeSpecials(const std::string& text, const std::string& source) {
  Values().clear();
  std::map<std::string, std::string> parsed;
  const bool ok = Parse(text, source, parsed);
  // Runs on failure too: Parse writes entries only after its checks have passed, so parsed is then
  // empty and no old values remain.
  Values() = std::move(parsed);
  if (ok) {
    for (const std::string& key : KnownKeys()) {
      // A missing key is reported but does not change the return value.
      if (!Has(key)) engine::Log::Error(TAG, source + ": /" + key + ": missing; it reads as empty");
    }
    QIVDebug::LogC("Successfully loaded specials.");
  }
  return ok;
}

bool Specials::InitializeSpecialsFromFile(const std::string& path) {
  std::string text;
  if (!ReadCapped(path, text)) {
    // An unreadable file also drops the values of an earlier load, as a malformed one does.
    Values().clear();
    return false;
  }
  return InitializeSpecials(text, path);
}

bool Specials::OverlayFromFile(const std::string& path) {
  std::string text;
  if (!ReadCapped(path, text)) return false;
  std::map<std::string, std::string> parsed;
  if (!Parse(text, path, parsed)) return false;
  // Overlay entries win and the rest stay: {A: 1, B: 2} overlaid with {B: 3} gives {A: 1, B: 3}.
  // Moving the texts out leaves the entry count for the log line intact.
  for (auto& [k, v] : parsed) Values()[k] = std::move(v);
  engine::Log::Info(TAG, "SDK keys from " + path + " (" + std::to_string(parsed.size()) + " entries)");
  return true;
}

std::string Specials::Get(const std::string& key) {
  const auto it = Values().find(key);
  return it == Values().end() ? std::string() : it->second;
}

// True also for a key whose text is empty, which Get cannot tell from a missing one.
bool Specials::Has(const std::string& key) { return Values().count(key) > 0; }

// Returns a reference into the shared map, so copy the text if it must last past the next load or
// Reset.
const std::string& Specials::Require(const std::string& key) {
  const auto it = Values().find(key);
  if (it == Values().end()) throw std::out_of_range("Key [" + key + "] does not exist!");
  return it->second;
}

void Specials::Reset() { Values().clear(); }

}  // namespace QIV::Helpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"Specials", engine::ResetStage::SdkHelpers,
                                                           &QIV::Helpers::Specials::Reset};
}  // namespace
