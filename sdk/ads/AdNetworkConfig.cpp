#include "sdk/ads/AdNetworkConfig.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "engine/JsonText.h"
#include "engine/Log.h"

namespace QIV::Services {
namespace {
using Json = nlohmann::ordered_json;
constexpr const char* TAG = "AdNetwork";

constexpr double MAX_SECONDS = 7 * 86400.0;  // a week: longer is a typo, not a test
// Ten minutes; it limits the latency ranges and also the delay of a reward after closing.
constexpr int64_t MAX_LATENCY_MS = 600'000;

// Prepares a key for use in a JSON pointer, where "/" separates the parts and "~" starts an
// escape: "a/b~c" becomes "a~1b~0c". The cut at 80 keeps an overlong key from flooding the log.
std::string Escape(std::string_view name) {
  std::string out;
  for (char c : name.substr(0, 80)) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

// Reads members of one document, logging each problem once with its pointer.
class Reader {
 public:
  // Keeps a reference to the source name, so that string must outlive the reader. A quiet reader
  // checks and stores exactly as a loud one does, and just logs nothing.
  Reader(const std::string& source, bool quiet) : _source(source), _quiet(quiet) {}

  void Problem(const std::string& at, const std::string& what) const {
    // The root's own pointer is empty, which would be hard to see in a log line, so it is written
    // as "/".
    if (!_quiet) engine::Log::Warning(TAG, _source + ": " + (at.empty() ? "/" : at) + ": " + what);
  }

  // Members the reader does not know are named once, so a misspelt key does not pass unseen.
  void Known(const Json& obj, const std::string& at, std::initializer_list<const char*> names) const {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      for (const char* n : names) known = known || it.key() == n;
      if (!known) Problem(at + "/" + Escape(it.key()), "unknown member; ignored");
    }
  }

  // The basis for the other numeric readers. Both bounds are allowed values; a value outside them
  // is refused, not clamped, so a rate of 1.5 with bounds 0 and 1 leaves the earlier rate in
  // place.
  void Number(const Json& obj, const char* key, const std::string& at, double& out, double lo, double hi) const {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    // The type test has to come first, because get<double> throws on a text or an object.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo || it->get<double>() > hi) {
      Problem(at + "/" + key, "must be a number from " + Text(lo) + " to " + Text(hi) + "; keeping " + Text(out));
      return;
    }
    out = it->get<double>();
  }
  // Keeps three cases apart: an absent member changes nothing, null switches the setting off, and
  // a number sets it, with 0 being a real value.
  void OptionalSeconds(const Json& obj, const char* key, const std::string& at, std::optional<double>& out) const {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (it->is_null()) {
      out.reset();
      return;
    }
    double v = out.value_or(0);
    Number(obj, key, at, v, 0, MAX_SECONDS);
    // Number reports its verdict only through v, so v is compared with the member to see whether
    // it was accepted. With nothing set before, -5 leaves v at 0 and the option stays empty, while
    // a written 0 matches and is stored.
    if (it->is_number() && v == it->get<double>()) out = v;
  }
  void Int(const Json& obj, const char* key, const std::string& at, int32_t& out, int32_t lo, int32_t hi) const {
    // A double holds each int32 value exactly, so nothing is lost on the way.
    double v = out;
    Number(obj, key, at, v, lo, hi);
    // Number has enforced the bounds by now, so the conversion cannot overflow. A fraction is
    // dropped: 2.7 becomes 2.
    out = static_cast<int32_t>(v);
  }
  void Bool(const Json& obj, const char* key, const std::string& at, bool& out) const {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    // Only JSON booleans count; 0, 1 or "true" in quotes are refused.
    if (!it->is_boolean()) {
      Problem(at + "/" + key, std::string("must be true or false; keeping ") + (out ? "true" : "false"));
      return;
    }
    out = it->get<bool>();
  }
  void String(const Json& obj, const char* key, const std::string& at, std::string& out) const {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    // An overlong text is refused as a whole, never shortened.
    if (!it->is_string() || it->get_ref<const std::string&>().size() > 200) {
      Problem(at + "/" + key, "must be a text of at most 200 characters; keeping \"" + out + "\"");
      return;
    }
    out = it->get<std::string>();
  }
  // Accepts one number or a pair: 250 sets both ends to 250, and [200, 800] sets them apart.
  // Fractions of a millisecond are dropped.
  void Range(const Json& obj, const char* key, const std::string& at, AdNetworkConfig::MsRange& out) const {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    auto ok = [](const Json& v) { return v.is_number() && v.get<double>() >= 0 && v.get<double>() <= MAX_LATENCY_MS; };
    if (ok(*it)) {
      out.min = out.max = static_cast<int64_t>(it->get<double>());
      return;
    }
    // Both ends and their order are checked before either is stored, so a half-valid pair changes
    // nothing.
    if (it->is_array() && it->size() == 2 && ok((*it)[0]) && ok((*it)[1]) && (*it)[0].get<double>() <= (*it)[1].get<double>()) {
      out.min = static_cast<int64_t>((*it)[0].get<double>());
      out.max = static_cast<int64_t>((*it)[1].get<double>());
      return;
    }
    Problem(at + "/" + key, "must be milliseconds, or [min, max] with 0 <= min <= max <= " +
                                std::to_string(MAX_LATENCY_MS) + "; keeping [" + std::to_string(out.min) + ", " +
                                std::to_string(out.max) + "]");
  }
  // Overrides an error's code and message independently of each other: an unknown code name keeps
  // the old code, yet a valid message beside it still applies.
  void Code(const Json& obj, const char* key, const std::string& at, AdErrorCode& code, std::string& message) const {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    const std::string here = at + "/" + key;
    if (!it->is_object()) {
      Problem(here, "must be {\"code\": NAME, \"message\": TEXT}; keeping the default");
      return;
    }
    Known(*it, here, {"code", "message"});
    if (auto c = it->find("code"); c != it->end()) {
      // Has no value until the lookup succeeds, so it is read only in the branch where that
      // returned true.
      AdErrorCode parsed;
      if (c->is_string() && AdErrorCodeFromName(c->get<std::string>(), parsed)) {
        code = parsed;
      } else {
        Problem(here + "/code", std::string("is not an error code name (NoFill, NetworkTimeout, ...); keeping ") +
                                    AdErrorCodeName(code));
      }
    }
    String(*it, "message", here, message);
  }

  // A revenue value: a number, or "NaN", "Infinity", "-Infinity" (JSON has no such numbers).
  bool RevenueValue(const Json& v, double& out) const {
    // There is no range check, so negative numbers pass as well. When the method returns false,
    // the output is untouched.
    if (v.is_number()) {
      out = v.get<double>();
      return true;
    }
    if (v.is_string()) {
      const std::string& s = v.get_ref<const std::string&>();
      if (s == "NaN") out = std::numeric_limits<double>::quiet_NaN();
      else if (s == "Infinity") out = std::numeric_limits<double>::infinity();
      else if (s == "-Infinity") out = -std::numeric_limits<double>::infinity();
      else return false;
      return true;
    }
    return false;
  }
  // Tries three shapes in turn: 0.01 or "NaN" becomes Fixed with one value, [0.01, 0.05] becomes
  // Range with its two ends, and {"sequence": [0.01, "NaN"]} becomes Sequence with the values in
  // file order.
  void Revenue(const Json& obj, const char* key, const std::string& at, AdNetworkConfig::Revenue& out) const {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    const std::string here = at + "/" + key;
    double v = 0;
    if (RevenueValue(*it, v)) {
      out = {AdNetworkConfig::Revenue::Kind::Fixed, {v}};
      return;
    }
    // The ends of a range must be finite numbers in ascending order, while fixed values and
    // sequence entries may be NaN or infinite.
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number() &&
        std::isfinite((*it)[0].get<double>()) && std::isfinite((*it)[1].get<double>()) &&
        (*it)[0].get<double>() <= (*it)[1].get<double>()) {
      out = {AdNetworkConfig::Revenue::Kind::Range, {(*it)[0].get<double>(), (*it)[1].get<double>()}};
      return;
    }
    // The contains test must precede the subscripts: reading a missing key of a constant JSON
    // object through [] is not allowed. An empty sequence is refused too.
    if (it->is_object() && it->contains("sequence") && (*it)["sequence"].is_array() && !(*it)["sequence"].empty() &&
        (*it)["sequence"].size() <= AdNetworkConfig::MAX_ITEMS) {
      Known(*it, here, {"sequence"});
      // Filled on the side, so one bad entry rejects the whole sequence without having altered the
      // previous revenue.
      AdNetworkConfig::Revenue r{AdNetworkConfig::Revenue::Kind::Sequence, {}};
      for (const Json& item : (*it)["sequence"]) {
        if (!RevenueValue(item, v)) {
          Problem(here + "/sequence", "holds a value that is not a revenue; keeping the previous revenue");
          return;
        }
        r.values.push_back(v);
      }
      out = std::move(r);
      return;
    }
    Problem(here, "must be a number, \"NaN\", \"Infinity\", \"-Infinity\", [min, max] or {\"sequence\": [...]}; keeping the previous revenue");
  }

  void Reward(const Json& obj, const char* key, const std::string& at, AdNetworkConfig::RewardTiming& out) const {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    // The output can be passed straight in, since an unknown word leaves it as it was.
    if (!it->is_string() || !RewardTimingOf(it->get<std::string>(), out)) {
      Problem(at + "/" + key, "must be \"before_close\", \"after_close\" or \"never\"; keeping the default");
    }
  }
  static bool RewardTimingOf(const std::string& s, AdNetworkConfig::RewardTiming& out) {
    if (s == "before_close") out = AdNetworkConfig::RewardTiming::BeforeClose;
    else if (s == "after_close") out = AdNetworkConfig::RewardTiming::AfterClose;
    else if (s == "never") out = AdNetworkConfig::RewardTiming::Never;
    else return false;
    return true;
  }

  // Reads one script entry, either in the short text form or as an object. False means the caller
  // must drop the entry, even if parts of the output were already written.
  bool Step(const Json& v, const std::string& at, AdNetworkConfig::Step& out) const {
    using Kind = AdNetworkConfig::Step::Kind;
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      // The comma sets the kind and then yields true, so one statement does both.
      if (s == "fill") return out.kind = Kind::Fill, true;
      if (s == "nofill") return out.kind = Kind::NoFill, true;
      // rfind with position 0 is a prefix test. "fill:AdMob" asks for the network AdMob; a bare
      // "fill:" names nobody and falls through to the problem below.
      if (s.rfind("fill:", 0) == 0 && s.size() > 5) {
        out.kind = Kind::Fill;
        out.network = s.substr(5, 100);
        return true;
      }
      // "fail:NoNetwork" sets that code; an unknown name falls through and the step is skipped.
      if (s.rfind("fail:", 0) == 0 && AdErrorCodeFromName(s.substr(5), out.code)) {
        out.kind = Kind::Error;
        return true;
      }
      Problem(at, "is not a step (\"fill\", \"fill:NETWORK\", \"nofill\", \"fail:CODE\"); skipped");
      return false;
    }
    if (!v.is_object()) {
      Problem(at, "must be a text or an object; skipped");
      return false;
    }
    Known(v, at, {"outcome", "network", "revenue", "code", "message", "displayFails", "reward"});
    // An object without an outcome is a fill, and so is one whose outcome is not a text, after
    // String has logged it.
    std::string outcome = "fill";
    String(v, "outcome", at, outcome);
    if (outcome == "fill") {
      out.kind = Kind::Fill;
    } else if (outcome == "nofill") {
      out.kind = Kind::NoFill;
    } else if (outcome == "fail") {
      out.kind = Kind::Error;
      // The code for a failure that names none; a valid "code" member further down replaces it.
      out.code = AdErrorCode::NetworkError;
    } else {
      Problem(at + "/outcome", "must be \"fill\", \"nofill\" or \"fail\"; skipped");
      return false;
    }
    String(v, "network", at, out.network);
    if (auto r = v.find("revenue"); r != v.end()) {
      double value = 0;
      if (RevenueValue(*r, value)) {
        // Stored only when valid, so the step's revenue otherwise stays unset and is drawn in the
        // usual way.
        out.revenue = value;
      } else {
        Problem(at + "/revenue", "must be a number, \"NaN\", \"Infinity\" or \"-Infinity\"; drawn as usual");
      }
    }
    if (auto c = v.find("code"); c != v.end()) {
      if (!c->is_string() || !AdErrorCodeFromName(c->get<std::string>(), out.code)) {
        Problem(at + "/code", "is not an error code name; keeping " + std::string(AdErrorCodeName(out.code)));
      }
    }
    String(v, "message", at, out.message);
    Bool(v, "displayFails", at, out.displayFails);
    AdNetworkConfig::RewardTiming t;
    if (auto r = v.find("reward"); r != v.end()) {
      if (r->is_string() && RewardTimingOf(r->get<std::string>(), t)) {
        // Set only for a recognised word, because an unset reward means that the placement's own
        // timing applies.
        out.reward = t;
      } else {
        Problem(at + "/reward", "must be \"before_close\", \"after_close\" or \"never\"; the placement's applies");
      }
    }
    return true;
  }

  // Lays the members of one object over whatever p already holds, so the caller decides what is
  // inherited by filling p first. This serves the format sections and the single placements alike.
  void Placement(const Json& obj, const std::string& at, AdNetworkConfig::Placement& p) const {
    if (!obj.is_object()) {
      Problem(at, "must be an object; the defaults apply");
      return;
    }
    Known(obj, at,
          {"fillRate", "errorRate", "loadLatencyMs", "noFill", "error", "expireAfterS", "displayFailRate",
           "displayFailMessage", "skipDelayS", "durationS", "autoCloseAfterS", "autoClickAfterS", "reward",
           "rewardAfterCloseMs", "rewardLabel", "rewardAmount", "refreshS", "expandOnClick", "expandedForS",
           "networks", "script", "loopScript"});
    Number(obj, "fillRate", at, p.fillRate, 0, 1);
    Number(obj, "errorRate", at, p.errorRate, 0, 1);
    Range(obj, "loadLatencyMs", at, p.loadLatencyMs);
    Code(obj, "noFill", at, p.noFillCode, p.noFillMessage);
    Code(obj, "error", at, p.errorCode, p.errorMessage);
    Number(obj, "expireAfterS", at, p.expireAfterS, 0, MAX_SECONDS);
    Number(obj, "displayFailRate", at, p.displayFailRate, 0, 1);
    String(obj, "displayFailMessage", at, p.displayFailMessage);
    Number(obj, "skipDelayS", at, p.skipDelayS, 0, 3600);
    Number(obj, "durationS", at, p.durationS, 0, 3600);
    OptionalSeconds(obj, "autoCloseAfterS", at, p.autoCloseAfterS);
    OptionalSeconds(obj, "autoClickAfterS", at, p.autoClickAfterS);
    Reward(obj, "reward", at, p.reward);
    // Number works on doubles, so the whole milliseconds make a round trip through one; at no more
    // than 600000 that is exact.
    double afterClose = static_cast<double>(p.rewardAfterCloseMs);
    Number(obj, "rewardAfterCloseMs", at, afterClose, 0, MAX_LATENCY_MS);
    p.rewardAfterCloseMs = static_cast<int64_t>(afterClose);
    String(obj, "rewardLabel", at, p.rewardLabel);
    Int(obj, "rewardAmount", at, p.rewardAmount, 0, 1'000'000);
    // The lowest interval is one second; unlike the other limits in this method, 0 is refused.
    Number(obj, "refreshS", at, p.refreshS, 1, 3600);
    Bool(obj, "expandOnClick", at, p.expandOnClick);
    Number(obj, "expandedForS", at, p.expandedForS, 0, 3600);
    if (auto it = obj.find("networks"); it != obj.end()) {
      if (!it->is_array() || it->size() > AdNetworkConfig::MAX_ITEMS) {
        Problem(at + "/networks", "must be a list of network names; every network may fill");
      } else {
        // An accepted list replaces the inherited one instead of adding to it. Its names are not
        // compared with the configured networks here, so a misspelt one passes without a message.
        p.networks.clear();
        for (const Json& n : *it) {
          if (n.is_string()) {
            p.networks.push_back(n.get<std::string>());
          } else {
            Problem(at + "/networks", "holds a value that is not a name; skipped");
          }
        }
      }
    }
    if (auto it = obj.find("script"); it != obj.end()) {
      if (!it->is_array() || it->size() > AdNetworkConfig::MAX_ITEMS) {
        Problem(at + "/script", "must be a list of at most " + std::to_string(AdNetworkConfig::MAX_ITEMS) + " steps; no script");
      } else {
        // As with the networks, a valid list replaces the inherited script, and an empty list
        // removes it.
        p.script.clear();
        for (size_t i = 0; i < it->size(); ++i) {
          // A new step for each entry, so no setting carries over from the one before.
          AdNetworkConfig::Step step;
          // Skipped entries leave no gap: if entry 1 of three is bad, entry 2 becomes the second
          // step. Messages still use the index in the file.
          if (Step((*it)[i], at + "/script/" + std::to_string(i), step)) p.script.push_back(std::move(step));
        }
      }
    }
    Bool(obj, "loopScript", at, p.loopScript);
  }

  // Lays one bidding object over b in the same manner as Placement, first for the shared defaults
  // and then for each slot.
  void Bidding(const Json& obj, const std::string& at, AdNetworkConfig::Bidding& b) const {
    if (!obj.is_object()) {
      Problem(at, "must be an object; the defaults apply");
      return;
    }
    Known(obj, at, {"bidRate", "errorRate", "noAnswerRate", "latencyMs", "price", "errorCode", "errorMessage"});
    Number(obj, "bidRate", at, b.bidRate, 0, 1);
    Number(obj, "errorRate", at, b.errorRate, 0, 1);
    Number(obj, "noAnswerRate", at, b.noAnswerRate, 0, 1);
    Range(obj, "latencyMs", at, b.latencyMs);
    if (auto it = obj.find("price"); it != obj.end()) {
      // A price must be finite but has no bounds, so 0 and negative prices are accepted.
      auto ok = [](const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); };
      if (ok(*it)) {
        // A single price makes the range one point; [0.5, 2] sets the ends apart.
        b.priceMin = b.priceMax = it->get<double>();
      } else if (it->is_array() && it->size() == 2 && ok((*it)[0]) && ok((*it)[1]) &&
                 (*it)[0].get<double>() <= (*it)[1].get<double>()) {
        b.priceMin = (*it)[0].get<double>();
        b.priceMax = (*it)[1].get<double>();
      } else {
        Problem(at + "/price", "must be a price or [min, max]; keeping the default");
      }
    }
    // A plain number here, not one of the error names that the placements use.
    Int(obj, "errorCode", at, b.errorCode, -1'000'000, 1'000'000);
    String(obj, "errorMessage", at, b.errorMessage);
  }

  // Stream formatting drops trailing zeros, so a message says 0.25 and 604800, where
  // std::to_string would write 0.250000 and 604800.000000.
  static std::string Text(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }

 private:
  const std::string& _source;
  bool _quiet;
};

// Matches the exact lower-case words that FormatName gives back; for other text the output stays
// unwritten.
bool FormatOf(const std::string& s, AdNetworkConfig::Format& out) {
  if (s == "interstitial") out = AdNetworkConfig::Format::Interstitial;
  else if (s == "rewarded") out = AdNetworkConfig::Format::Rewarded;
  else if (s == "banner") out = AdNetworkConfig::Format::Banner;
  else return false;
  return true;
}
}  // namespace

const char* AdNetworkConfig::FormatName(Format f) {
  switch (f) {
    case Format::Interstitial: return "interstitial";
    case Format::Rewarded: return "rewarded";
    case Format::Banner: return "banner";
  }
  // Reached only by a number cast to the enum that names none of its values.
  return "interstitial";
}

// Sets the fill rate of all three formats and the bid rate to 0, and leaves the other defaults,
// such as latencies, as they are.
AdNetworkConfig AdNetworkConfig::NoFill() {
  AdNetworkConfig c;
  for (Placement* p : {&c.interstitial, &c.rewarded, &c.banner}) p->fillRate = 0;
  c.bidding.bidRate = 0;
  return c;
}

std::optional<AdNetworkConfig> AdNetworkConfig::Parse(std::string_view text, const std::string& source,
                                                      std::string& error) {
  Json root;
  try {
    root = engine::JsonText::Parse(text, {MAX_DEPTH, MAX_BYTES});
  } catch (const std::exception& e) {
    error = source + ": " + e.what();
    return std::nullopt;
  }
  if (!root.is_object()) {
    error = source + ": must be a JSON object";
    return std::nullopt;
  }
  AdNetworkConfig c;
  // The defaults of the formats first: rewarded ads cannot be skipped before they end, banners
  // never expire by default and show no countdown.
  c.rewarded.skipDelayS = c.rewarded.durationS;
  c.banner.expireAfterS = 0;
  c.banner.loadLatencyMs = {200, 800};
  const Reader r(source, false);
  const Reader quiet(source, true);
  r.Known(root, "",
          {"seed", "tablet", "init", "headlessAutoCloseAfterS", "networks", "interstitial", "rewarded", "banner",
           "placements", "headerBidding", "comment"});
  if (auto it = root.find("seed"); it != root.end()) {
    if (it->is_number_unsigned() || (it->is_number_integer() && it->get<int64_t>() >= 0)) {
      c.seed = it->get<uint64_t>();
    } else {
      r.Problem("/seed", "must be a whole number of at least 0; keeping 1");
    }
  }
  if (auto it = root.find("tablet"); it != root.end()) {
    if (it->is_boolean()) {
      c.tablet = it->get<bool>();
    } else if (!it->is_null()) {
      r.Problem("/tablet", "must be true, false or null; the device decides");
    }
  }
  if (auto it = root.find("init"); it != root.end()) {
    if (!it->is_object()) {
      r.Problem("/init", "must be an object; the defaults apply");
    } else {
      r.Known(*it, "/init", {"latencyMs", "fails", "failMessage"});
      r.Range(*it, "latencyMs", "/init", c.initLatencyMs);
      r.Bool(*it, "fails", "/init", c.initFails);
      r.String(*it, "failMessage", "/init", c.initFailMessage);
    }
  }
  r.OptionalSeconds(root, "headlessAutoCloseAfterS", "", c.headlessAutoCloseAfterS);
  if (auto it = root.find("networks"); it != root.end()) {
    if (!it->is_array() || it->size() > AdNetworkConfig::MAX_ITEMS) {
      r.Problem("/networks", "must be a list of at most " + std::to_string(MAX_ITEMS) + " networks; none");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        const Json& n = (*it)[i];
        const std::string at = "/networks/" + std::to_string(i);
        // A name too long to keep would leave a network with none: skipped like a missing one.
        if (!n.is_object() || !n.contains("name") || !n["name"].is_string() || n["name"].get<std::string>().empty() ||
            n["name"].get_ref<const std::string&>().size() > 200) {
          r.Problem(at, "must be an object with a \"name\" of 1 to 200 characters; skipped");
          continue;
        }
        r.Known(n, at, {"name", "placement", "weight", "formats", "revenue", "precision"});
        Network net;
        r.String(n, "name", at, net.name);
        net.placement = net.name + "-placement";
        r.String(n, "placement", at, net.placement);
        r.Int(n, "weight", at, net.weight, 0, 1'000'000);
        if (auto f = n.find("formats"); f != n.end()) {
          if (!f->is_array() || f->size() > 3) {
            r.Problem(at + "/formats", "must be a list of \"interstitial\", \"rewarded\", \"banner\"; every format");
          } else {
            for (const Json& name : *f) {
              Format format;
              if (name.is_string() && FormatOf(name.get<std::string>(), format)) {
                net.formats.push_back(format);
              } else {
                r.Problem(at + "/formats", "holds an unknown format; skipped");
              }
            }
          }
        }
        r.Revenue(n, "revenue", at, net.revenue);
        r.String(n, "precision", at, net.precision);
        c.networks.push_back(std::move(net));
      }
    }
  }
  for (auto [key, format] : {std::pair{"interstitial", &c.interstitial}, std::pair{"rewarded", &c.rewarded},
                             std::pair{"banner", &c.banner}}) {
    if (auto it = root.find(key); it != root.end()) r.Placement(*it, std::string("/") + key, *format);
  }
  if (auto it = root.find("placements"); it != root.end()) {
    if (!it->is_object() || it->size() > AdNetworkConfig::MAX_ITEMS) {
      r.Problem("/placements", "must be an object of at most " + std::to_string(MAX_ITEMS) + " placements; none");
    } else {
      for (auto p = it->begin(); p != it->end(); ++p) {
        const std::string at = "/placements/" + Escape(p.key());
        if (p.key().empty()) {
          r.Problem(at, "an empty ad-unit id names no placement; skipped");
          continue;
        }
        PlacementByFormat byFormat{c.interstitial, c.rewarded, c.banner};
        r.Placement(p.value(), at, byFormat.interstitial);  // one pass logs; the others read quietly
        quiet.Placement(p.value(), at, byFormat.rewarded);
        quiet.Placement(p.value(), at, byFormat.banner);
        c.placements[p.key()] = std::move(byFormat);
      }
    }
  }
  if (auto it = root.find("headerBidding"); it != root.end()) {
    if (!it->is_object()) {
      r.Problem("/headerBidding", "must be an object; the defaults apply");
    } else {
      r.Known(*it, "/headerBidding", {"initLatencyMs", "winnerNetwork", "defaults", "slots"});
      r.Range(*it, "initLatencyMs", "/headerBidding", c.bidderInitLatencyMs);
      r.String(*it, "winnerNetwork", "/headerBidding", c.winnerNetwork);
      if (auto d = it->find("defaults"); d != it->end()) r.Bidding(*d, "/headerBidding/defaults", c.bidding);
      if (auto s = it->find("slots"); s != it->end()) {
        if (!s->is_object() || s->size() > MAX_ITEMS) {
          r.Problem("/headerBidding/slots", "must be an object of slots; none");
        } else {
          for (auto slot = s->begin(); slot != s->end(); ++slot) {
            Bidding b = c.bidding;
            r.Bidding(slot.value(), "/headerBidding/slots/" + Escape(slot.key()), b);
            c.slots[slot.key()] = b;
          }
        }
      }
    }
  }
  return c;
}

std::optional<AdNetworkConfig> AdNetworkConfig::Load(const std::string& path, std::string& error) {
  // Binary mode keeps line ends as they are, so the size check counts the file's real bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::string text;
  char buf[65536];
  // The last, short read fails but still delivers bytes, which gcount reveals. A file of 70000
  // bytes comes as 65536 and then 4464, and a third read with 0 ends the loop.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    // Tested after each chunk, so a huge file is abandoned at most one buffer past the limit
    // instead of being loaded whole.
    if (text.size() > MAX_BYTES) {
      error = path + ": larger than " + std::to_string(MAX_BYTES) + " bytes";
      return std::nullopt;
    }
  }
  return Parse(text, path, error);
}

}  // namespace QIV::Services
