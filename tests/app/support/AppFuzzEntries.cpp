#include "app/support/AppFuzzEntries.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tools/EventsTool.h"
#include "app/tools/SaveTool.h"
#include "engine/Assets.h"
#include "engine/JsonText.h"
#include "game/board/BoardTrie.h"
#include "game/catalogue/TileCatalogueLoader.h"
#include "game/motion/MotionPresets.h"
#include "game/palette/PaletteAsset.h"
#include "game/puzzle/PuzzleLayers.h"
#include "sdk/ads/AdNetworkConfig.h"
#include "sdk/ads/SimulatedAdNetwork.h"
#include "sdk/ads/SimulatedHeaderBidding.h"
#include "sdk/enginehelpers/SoundBank.h"
#include "sdk/helpers/KeywordExpression.h"
#include "sdk/helpers/Specials.h"
#include "sdk/popups/PopupAssets.h"
#include "sdk/saving/MapSaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/ConsentVendorList.h"

namespace tilestack::fuzz {
namespace {

// Aborts by itself instead of using assert, so the checks also hold in builds with NDEBUG.
void Check(bool ok) {
  if (!ok) std::abort();
}

// The document, or nothing when the text is not JSON within the limits (refused before any loader).
std::optional<nlohmann::ordered_json> Document(const uint8_t* data, size_t size) {
  try {
    return std::optional<nlohmann::ordered_json>(
        std::in_place, engine::JsonText::Parse(std::string_view(reinterpret_cast<const char*>(data), size)));
  } catch (const engine::JsonTextError&) {
  }
  return std::nullopt;
}

// Floats need their own comparison because == calls 0.0 and -0.0 equal and a NaN unequal to
// itself. Here the sign bits must match as well, and two NaNs of the same sign are the same value.
bool SameValue(const engine::StoredEntry& a, const engine::StoredEntry& b) {
  if (a.kind == engine::StoredKind::Float && b.kind == a.kind) {
    return a.key == b.key && std::signbit(a.floatValue) == std::signbit(b.floatValue) &&
           (a.floatValue == b.floatValue || (std::isnan(a.floatValue) && std::isnan(b.floatValue)));
  }
  return a == b;
}

}  // namespace

int FuzzImportDocument(const uint8_t* data, size_t size) {
  std::vector<std::string> problems;
  const auto entries = SaveTool::ReadDocument(std::string(reinterpret_cast<const char*>(data), size), problems);
  if (!problems.empty()) return 0;
  // NaN is ruled out on reading, while an infinity passes this check and has to survive the export
  // below.
  for (const auto& e : entries) Check(e.kind != engine::StoredKind::Float || !std::isnan(e.floatValue));
  std::vector<std::string> again;
  const auto back = SaveTool::ReadDocument(SaveTool::ExportText(entries), again);
  Check(again.empty());
  // The sizes must agree before the loop, which indexes both lists by position and so also checks
  // that the order is kept.
  Check(back.size() == entries.size());
  for (size_t i = 0; i < back.size(); ++i) Check(SameValue(back[i], entries[i]));
  return 0;
}

int FuzzCatalogueAsset(const uint8_t* data, size_t size) {
  const auto doc = Document(data, size);
  if (!doc) return 0;
  try {
    const auto catalogue = game::TileCatalogueLoader::FromJson(*doc, "fuzz.json");
    Check(!catalogue->allData.empty());
    for (const auto& entry : catalogue->allData) {
      // The comparisons are written so that NaN fails them: NaN > 0 is false, and so is fabs(NaN)
      // <= 0.5.
      Check(entry.scale > 0 && entry.scale <= 4);
      Check(std::fabs(entry.xOffset) <= 0.5f && std::fabs(entry.yOffset) <= 0.5f);
    }
  } catch (const engine::AssetError&) {
  }
  return 0;
}

int FuzzTemplateAsset(const uint8_t* data, size_t size) {
  const auto doc = Document(data, size);
  if (!doc) return 0;
  try {
    const game::PuzzleLayers layers = game::PuzzleLayers::FromJson(*doc, "fuzz.json");
    for (const auto& layer : layers.smartLayers) {
      // A smart layer without tiles must be refused, while the plain layers below may be empty. In
      // both, a width of 4 allows x from 0 to 3.
      Check(!layer.tiles.empty());
      for (const auto& t : layer.tiles) Check(t.x >= 0 && t.x < layer.width && t.y >= 0 && t.y < layer.height);
    }
    for (const auto& layer : layers.layers) {
      for (const auto& t : layer.tiles) Check(t.x >= 0 && t.x < layer.width && t.y >= 0 && t.y < layer.height);
    }
  } catch (const engine::AssetError&) {
  }
  return 0;
}

int FuzzSavedBoard(const uint8_t* data, size_t size) {
  using QIV::Saving::QIVSave;
  if (!dynamic_cast<QIV::Saving::MapSaveBridge*>(QIVSave::Bridge())) {
    QIVSave::UseBridge(std::make_unique<QIV::Saving::MapSaveBridge>());
  }
  QIVSave::SaveString(game::BoardTrie::SaveDataKey, std::string(reinterpret_cast<const char*>(data), size));
  bool ok = false;
  const game::BoardTrie board(ok);
  if (!ok) {
    Check(board.AllNodes().empty());
    return 0;
  }
  Check(board.Width() >= 1 && board.Width() <= game::BoardTrie::MAX_SAVED_DIMENSION);
  Check(board.Height() >= 1 && board.Height() <= game::BoardTrie::MAX_SAVED_DIMENSION);
  Check(board.Depth() >= 1 && board.Depth() <= game::BoardTrie::MAX_SAVED_DEPTH);
  Check(board.AllNodes().size() == static_cast<size_t>(board.Width()) * static_cast<size_t>(board.Height()) * static_cast<size_t>(board.Depth()));
  Check(board.SaveBoard());
  bool again = false;
  const game::BoardTrie restored(again);
  Check(again && restored.AllNodes() == board.AllNodes());
  return 0;
}

int FuzzSdkConfig(const uint8_t* data, size_t size) {
  using QIV::Helpers::Specials;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (Specials::InitializeSpecials(text, "fuzz.json")) {
    for (const std::string& key : Specials::KnownKeys()) Check(Specials::Has(key) || Specials::Get(key).empty());
  }
  // Runs after a refusal too, so that no input starts with the keys of the one before.
  Specials::Reset();
  return 0;
}

int FuzzSoundBank(const uint8_t* data, size_t size) {
  const auto doc = Document(data, size);
  if (!doc) return 0;
  try {
    const auto bank = QIV::EngineHelpers::SoundBank::FromJson(*doc, "fuzz.json");
    for (const auto& [name, group] : bank.Groups()) Check(!name.empty() || group.sounds.size() <= 128);
  } catch (const engine::AssetError&) {
  }
  return 0;
}

int FuzzPaletteAsset(const uint8_t* data, size_t size) {
  const auto doc = Document(data, size);
  if (!doc) return 0;
  try {
    const auto palettes = game::PaletteAsset::FromJson(*doc, "fuzz.json");
    Check(palettes.size() == game::PaletteAsset::Count);
    for (const auto& p : palettes) {
      Check(!p.name.empty() && p.palette.DisableLerpAmount >= 0 && p.palette.DisableLerpAmount <= 1);
      Check(p.palette.Background.a >= 0 && p.palette.Background.a <= 1);
    }
  } catch (const engine::AssetError&) {
  }
  return 0;
}

int FuzzMotionPresets(const uint8_t* data, size_t size) {
  const auto doc = Document(data, size);
  if (!doc) return 0;
  try {
    const auto presets = game::MotionPresets::FromJson(*doc, "fuzz.json");
    for (const auto& [name, p] : presets.ParticlePresets()) {
      Check(!p.sides || (*p.sides >= 3 && *p.sides <= 12));
      Check(!p.maxParticles || (*p.maxParticles >= 1 && *p.maxParticles <= 1024));
    }
    for (const auto& [name, p] : presets.PufferPresets()) Check(!p.grown || (*p.grown >= 0 && *p.grown <= 100));
  } catch (const engine::AssetError&) {
  }
  return 0;
}

int FuzzEventLine(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  std::string out;
  if (FormatEventLine(line, "", "", out)) {
    Check(!out.empty() && out != "?");
    // The filters may drop the line or keep it, so the result is ignored and this run looks only
    // for crashes.
    std::string filtered;
    (void)FormatEventLine(line, "analytics", "c*", filtered);
  } else {
    Check(out == "?");  // with no filter, only an unreadable line is refused
  }
  return 0;
}

int FuzzKeywordRequest(const uint8_t* data, size_t size) {
  using QIV::Helpers::KeywordExpression;
  // The entry endKW:YES must stay in this list, because the last check appends that keyword and
  // expects it to hold.
  static const std::vector<std::string> local = {"endKW:YES", "isOrg:NO", "cDsiGT7:YES", "afMS:a-b", "qivG:3"};
  static const KeywordExpression::Local set(local);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto request = KeywordExpression::ParseRequest(text);
  if (!request) {
    // These are the two allowed reasons for a refusal: text longer than MAX_TEXT, or no separator
    // in it. Malformed terms must still parse.
    Check(text.size() > KeywordExpression::MAX_TEXT || text.find("<||>") == std::string::npos);
    return 0;
  }
  const bool holds = KeywordExpression::DisjunctionHolds(request->disjunction, set);
  Check(holds == KeywordExpression::AnyHolds(KeywordExpression::Split(request->disjunction, " OR "), set));
  // Well formed: one separator, and every term a keyword or "-" and a keyword.
  bool wellFormed = text.find("<||>") == text.rfind("<||>");
  for (const std::string& c : KeywordExpression::Split(request->disjunction, " OR ")) {
    for (const std::string& term : KeywordExpression::Split(c, " AND ")) {
      const std::string_view t = term;
      wellFormed = wellFormed && (KeywordExpression::IsKeyword(t) || (!t.empty() && t[0] == '-' && KeywordExpression::IsKeyword(t.substr(1))));
    }
  }
  // The appended text is 13 characters long, so this bound keeps the extended request within
  // MAX_TEXT, where length alone cannot get it refused. One true alternative makes the whole
  // disjunction true, whatever the input's own terms give.
  if (wellFormed && text.size() + 14 <= KeywordExpression::MAX_TEXT) {
    const auto extended = KeywordExpression::ParseRequest(text + " OR endKW:YES");
    Check(extended && KeywordExpression::DisjunctionHolds(extended->disjunction, set));
  }
  return 0;
}

int FuzzAdNetworkConfig(const uint8_t* data, size_t size) {
  using QIV::Services::AdNetworkConfig;
  std::string error;
  const auto config =
      AdNetworkConfig::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
  if (!config) {
    Check(!error.empty());
    return 0;
  }
  auto sane = [](const AdNetworkConfig::Placement& p) {
    Check(p.fillRate >= 0 && p.fillRate <= 1 && p.errorRate >= 0 && p.errorRate <= 1);
    Check(p.loadLatencyMs.min >= 0 && p.loadLatencyMs.min <= p.loadLatencyMs.max);
    Check(p.script.size() <= AdNetworkConfig::MAX_ITEMS);
  };
  for (const AdNetworkConfig::Placement* p : {&config->interstitial, &config->rewarded, &config->banner}) sane(*p);
  for (const auto& [id, byFormat] : config->placements) {
    Check(!id.empty());
    sane(byFormat.interstitial);
  }
  for (const auto& n : config->networks) {
    Check(!n.name.empty() && n.weight >= 0);
    Check(!n.revenue.values.empty());
  }
  // A short session: every format loads, shows and closes on a clock moved by hand.
  int64_t now = 0;
  // The network and the bidder read the clock through a reference to now, which is declared before
  // them and therefore destroyed after them.
  QIV::Services::SimulatedAdNetwork::Environment env;
  env.nowMs = [&now] { return now; };
  env.headless = true;
  QIV::Services::SimulatedAdNetwork net(*config, env);
  QIV::Services::SimulatedHeaderBidding bidder(*config, [&now] { return now; });
  bidder.Initialize("key");
  auto bid = bidder.CreateVideoRequest(320, 480, "slot");
  // The bid is handed to the network as a parameter of interstitial "i", the same id that is
  // loaded and shown further down.
  bid->SetSuccessCallback([&net](const QIV::Services::HeaderBid& b) {
    net.SetInterstitialLocalExtraParameter("i", "amazon_ad_response", b);
  });
  bid->LoadAd();
  net.InitializeSdk("key");
  // Moves the clock in steps of 250 ms, so 700'000 ms is 2800 rounds. The bidder is pumped before
  // the network, so a bid delivered in a round is there when the network runs. Closing in each
  // round keeps a shown ad from staying open.
  auto run = [&](int64_t ms) {
    for (int64_t t = 0; t < ms; t += 250) {
      now += 250;
      bidder.Pump();
      net.Pump();
      net.UserClose();
    }
  };
  run(700'000);  // past the longest init and load latencies
  net.LoadInterstitial("i");
  net.LoadRewardedAd("r");
  net.CreateBanner("b", QIV::Services::AdMediationService::BannerPreset::BottomCenter);
  net.ShowBanner("b");
  net.StartBannerAutoRefresh("b");
  run(700'000);
  // Shown without asking whether the load succeeded, so showing after a failed load is covered as
  // well.
  net.ShowInterstitial("i");
  // The click comes before the clock moves, since the first round of run already closes the ad.
  net.UserClick();
  run(100'000);
  net.ShowRewardedAd("r");
  net.UserClickBanner("b");
  run(100'000);
  Check(net.MillisUntilNextNotice() >= -1);
  return 0;
}

int FuzzPopupAsset(const uint8_t* data, size_t size) {
  using QIV::Popups::PopupAssets;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The same text is loaded under two names, so a chain to either P or Q has a target.
  PopupAssets::LoadResult r = PopupAssets::Load({{"P", "P.json", text}, {"Q", "Q.json", text}});
  for (const auto& [name, popup] : r.popups) {
    Check(popup->Buttons.size() <= PopupAssets::MAX_BUTTONS);
    for (const auto& b : popup->Buttons) {
      Check(b.Events.size() <= PopupAssets::MAX_EVENTS);
      for (const auto& e : b.Events) Check(!e.GetMethodName().empty());
      Check(!b.NewPopup || r.popups.count(b.NewPopup->name) == 1);
    }
    const nlohmann::ordered_json written = PopupAssets::ToJson(*popup);
    // The written popup is loaded without the other file this time, and it must still load and
    // write the same JSON again.
    PopupAssets::LoadResult again = PopupAssets::Load({{name, name + ".json", written.dump()}});
    Check(again.popups.count(name) == 1);
    Check(PopupAssets::ToJson(*again.popups.at(name)) == written);
    for (auto& b : again.popups.at(name)->Buttons) b.NewPopup.reset();
  }
  // The links are cut after all popups have been checked, because the loop above still follows
  // them. Left in place, popups that chain to each other could keep themselves alive.
  for (auto& [name, popup] : r.popups) {
    for (auto& b : popup->Buttons) b.NewPopup.reset();  // chains may point back
  }
  return 0;
}

int FuzzConsentVendorList(const uint8_t* data, size_t size) {
  using QIV::Services::ConsentChoice;
  using QIV::Services::ConsentVendorList;
  ConsentVendorList list;
  std::string error;
  if (!ConsentVendorList::Parse(std::string(reinterpret_cast<const char*>(data), size), list, error)) {
    Check(!error.empty());
    return 0;
  }
  int maxId = 0;
  for (const auto& v : list.vendors) {
    Check(v.id >= 1 && v.id <= ConsentVendorList::MAX_VENDOR_ID && !v.name.empty());
    for (int p : v.legIntPurposes) Check(ConsentChoice::MayUseLegitimateInterest(p));
    maxId = std::max(maxId, v.id);
  }
  for (const ConsentChoice& c : {ConsentChoice::AcceptAll(), ConsentChoice::RejectAll()}) {
    const std::vector<bool> consents = list.Consents(c), interests = list.LegitimateInterests(c);
    Check(consents.size() == static_cast<size_t>(maxId) && interests.size() == consents.size());
    if (c.how == "reject_all") {
      for (bool b : consents) Check(!b);
    }
  }
  return 0;
}

}  // namespace tilestack::fuzz
