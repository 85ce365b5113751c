#include "app/Options.h"

#include "app/Tools.h"


#include <charconv>
#include <cstdint>
#include <functional>
#include <cstdlib>
#include <vector>

#include "sdk/helpers/DesktopNativeMisc.h"
#include "sdk/ads/ScriptedMediationService.h"
#include "sdk/services/ConsentPlatformSettings.h"
#include "sdk/services/LocalAttributionService.h"
#include "sdk/popups/LocalReviewService.h"

#include "engine/RendererChoice.h"
#include "engine/Utf8.h"

namespace tilestack {
namespace {

// Accepts text only when the whole of it is one decimal number: "12" passes, while "12a", " 12",
// "+12" and a number too large for 64 bits fail. A minus sign is allowed, so callers check the
// range themselves. On failure out may already hold the leading digits ("12a" leaves 12), so use
// it only after a true result.
bool ParseInt64(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars stops quietly at the first character it cannot use, so the end pointer has to be
  // compared as well as the error code.
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

const std::vector<Flag>& GameFlagRows() {
  static const std::vector<Flag> rows = [] {
    FlagTable t("tilestack");
    t.Switch("--version", "print the version and exit");
    Flag dataDir = MakeFlag("--data-dir", "DIR",
"keep the save, the logs and the cache all in DIR (default: the save in "
                         "$XDG_DATA_HOME/tilestack, the logs in $XDG_STATE_HOME/tilestack, the cache in "
                         "$XDG_CACHE_HOME/tilestack)");
    dataDir.completes = Flag::Completes::Directory;
    t.Add(dataDir);
    Flag assets = MakeFlag("--assets", "DIR",
"the game's asset folder (default: ../share/tilestack beside the program's folder)");
    assets.completes = Flag::Completes::Directory;
    t.Add(assets);
    t.Choice("--log-level", "L", "what the terminal is told: debug, info, warning (the default), error or off",
             {"debug", "info", "warning", "error", "off"});
    t.Switch("--headless", "no window: a fixed clock, no display needed");
    Flag window = MakeFlag("--window", "WxH",
"a window of W x H points (default 540x960)");
    window.valueOptional = true;
    window.check = [](const std::string& v) {
      int w = 0, h = 0;
      return ParseSize(v, w, h) ? std::string() : std::string("wants WxH, for example 540x960");
    };
    t.Add(window);
    Flag device = MakeFlag("--device", "D",
"simulate a screen: phone, tablet or WxH@DPI (with notch insets)");
    device.choices = {"phone", "tablet"};
    device.check = [](const std::string& v) {
      Options scratch;
      return ApplyDevice(v, scratch) ? std::string() : std::string("wants phone, tablet or WxH@DPI");
    };
    t.Add(device);
    t.Value("--frames", "N", "quit after N frames", flagcheck::Integer(1, INT64_MAX));
    Flag shot = MakeFlag("--screenshot", "FILE",
"write the last frame as PNG");
    shot.completes = Flag::Completes::File;
    t.Add(shot);
    t.Choice("--renderer", "R",
             "auto, opengl or software (default: the stored \"renderer\" setting, else auto: software when the "
             "machine has no hardware GL)",
             {"auto", "opengl", "software"});
    t.Switch("--no-layer-cache", "draw every tile every frame instead of keeping the settled board in a cached layer");
    Flag ads = MakeFlag("--ads", "A",
"every full-screen ad of the ad network fills and plays as A: reward (rewarded, then closed), "
                     "dismiss (closed unrewarded), fail (fails to show), silent (stays up until closed) or refuse "
                     "(never fills)");
    ads.choices = {"reward", "dismiss", "fail", "silent", "refuse"};
    ads.check = [](const std::string& v) {
      QIV::Services::ScriptedMediationService::Script script;
      return QIV::Services::ScriptedMediationService::Parse(v, script)
                 ? std::string()
                 : std::string("wants reward, dismiss, fail, silent or refuse");
    };
    t.Add(ads);
    t.Switch("--winnable-deals", "deal only boards that can be cleared (also the stored setting KM_WinnableDeals)");
    t.Switch("--print-layout",
             "print each uncovered tile's icon and window position, each visible button's name, box and state, the "
             "keyboard cursor's tile or button, and when all motion has ended");
    Flag script = MakeFlag("--script", "FILE",
"play FILE's steps headless (implies --headless), then quit; one step a line, window points "
                        "with the origin top-left:\n"
                        "  tap X Y | press BUTTON | wait SECONDS | frames N\n"
                        "  key Escape|F11|Space|Enter|Left|Right|Up|Down|A..Z\n"
                        "  pad A|B|X|Y|Up|Down|Left|Right|LB|RB|Start|Back\n"
                        "  focus out|in | clock +SECONDS | type TEXT\n"
                        "  screenshot FILE | # comment\n"
                        "a bad line exits 2 naming it; a step that cannot run exits 1");
    script.completes = Flag::Completes::File;
    t.Add(script);
    Flag specials = MakeFlag("--specials", "FILE",
"SDK keys and ad-unit ids to use instead of the shipped test values");
    specials.completes = Flag::Completes::File;
    t.Add(specials);
    t.Value("--country", "CC", "the carrier's two-letter country (default: none)", [](const std::string& v) {
      std::string country;
      return QIV::Helpers::DesktopNativeMisc::ParseCountry(v, country) && !country.empty()
                 ? std::string()
                 : std::string("wants two letters, for example US");
    });
    Flag remote = MakeFlag("--remote-config", "SRC",
"the remote configuration's server values: a JSON file or an http:// address (see "
                        "remote-config serve); default: none");
    remote.completes = Flag::Completes::File;
    t.Add(remote);
    Flag note = MakeFlag("--schedule-notification", "MINUTES:TITLE:TEXT",
"schedule a local notification (a desktop notification when it is due, now or at a later "
                      "start); may be given more than once");
    note.repeats = true;
    note.check = [](const std::string& v) {
      Options::Notification n;
      if (!ParseNotification(v, n)) return std::string("wants MINUTES:TITLE:TEXT with 0 to 525600 minutes");
      return engine::Utf8::IsValid(v) ? std::string() : std::string("wants its title and text in UTF-8");
    };
    t.Add(note);
    Flag message = MakeFlag("--native-message", "OP=TEXT",
"deliver a message from native code to the SDK's bridge at the first frame, e.g. "
                         "QIVAppLovinCustomAdCheckKeywords=AD<||>endKW:YES; may be given more than once");
    message.repeats = true;
    message.check = [](const std::string& v) {
      const size_t eq = v.find('=');
      return eq == std::string::npos || eq == 0 ? std::string("wants OP=TEXT") : std::string();
    };
    t.Add(message);
    Flag attribution = MakeFlag("--attribution", "A",
"what the install-attribution service answers: organic (default), "
                             "non-organic:SOURCE,CAMPAIGN, fail:MESSAGE or none");
    attribution.choices = {"organic", "none"};
    attribution.check = [](const std::string& v) {
      QIV::Services::AttributionAnswer answer;
      return QIV::Services::AttributionAnswer::Parse(v, answer)
                 ? std::string()
                 : std::string("wants organic, non-organic:SOURCE,CAMPAIGN, fail:MESSAGE or none");
    };
    t.Add(attribution);
    t.Value("--consent", "S",
            "how the local consent platform answers: comma-separated "
            "status=auto|unknown|not-required|required|obtained, form=yes|no, update-fails=N, load-fails=N, "
            "latency=FRAMES (default: auto, a form, no failures, 20 frames)",
            [](const std::string& v) {
              QIV::Services::ConsentPlatformSettings settings;
              std::string why;
              return QIV::Services::ConsentPlatformSettings::Parse(v, settings, why) ? std::string() : "is bad: " + why;
            });
    t.Switch("--terms-accepted", "start as a player who accepted the terms notice earlier (test drivers)");
    t.Value("--review", "R",
            "how the local review service answers: latency=SECONDS (default 0.3), request-error, launch-error, "
            "comma-separated",
            [](const std::string& v) {
              QIV::Services::ReviewSettings settings;
              return QIV::Services::ReviewSettings::Parse(v, settings)
                         ? std::string()
                         : std::string("wants latency=SECONDS (0..60), request-error and launch-error, comma-separated");
            });
    t.Value("--popup", "NAME", "show the popup asset NAME over the game at start", [](const std::string& v) {
      return v.empty() || v.size() > 200 || v.find('/') != std::string::npos
                 ? std::string("wants the name of a popup asset")
                 : std::string();
    });
    Flag adNetwork = MakeFlag("--ad-network", "FILE",
"how the simulated ad network fills, fails, bids and pays (default: the asset folder's "
                           "sdk/ad-network.json; sdk/ad-network-nofill.json fills nothing)");
    adNetwork.completes = Flag::Completes::File;
    t.Add(adNetwork);
    return t.Flags();
  }();
  return rows;
}

std::vector<Flag> GameFlagRows(const std::vector<std::string>& names) {
  std::vector<Flag> out;
  for (const std::string& name : names) {
    for (const Flag& f : GameFlagRows()) {
      if (f.name == name) out.push_back(f);
    }
  }
  return out;
}

FlagTable GameFlags() {
  FlagTable t("tilestack");
  t.Usage("[flags]");
  for (const Tool& tool : Tools()) t.Usage(tool.synopsis);
  t.Notes("Plays the game in a window; the words above start its tools instead, each with its own --help.");
  t.AddAll(GameFlagRows());
  return t;
}

bool ParseNotification(const std::string& v, Options::Notification& out) {
  const size_t c1 = v.find(':'), c2 = c1 == std::string::npos ? c1 : v.find(':', c1 + 1);
  int64_t minutes = -1;
  if (c2 == std::string::npos || !ParseInt64(v.substr(0, c1), minutes) || minutes < 0 || minutes > 525600 ||
      c2 == c1 + 1) {
    return false;
  }
  out = {static_cast<int32_t>(minutes), v.substr(c1 + 1, c2 - c1 - 1), v.substr(c2 + 1)};
  return true;
}

// Splits at the first lowercase x: "540x960" gives 540 and 960, while "540x960x2" fails because
// "960x2" is not a whole number. w and h are written only on success, so a bad size leaves the
// caller's values as they were.
bool ParseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int64_t a = 0, b = 0;
  if (!ParseInt64(text.substr(0, x), a) || !ParseInt64(text.substr(x + 1), b)) return false;
  // Checked while still 64 bits wide: narrowed first, 4294967297 would typically become 1 and
  // pass.
  if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

bool ApplyDevice(const std::string& text, Options& o) {
  o.device = text;
  // The simulated devices are sized in points, as their systems lay out: the density is points per
  // inch (the panel's pixels per inch over its pixels per point), so the screen measures what the
  // device does and every "is this a tablet" rule (physical size, aspect) sees the same device.
  if (text == "phone") {
    // A tall 6.1-inch phone (460 ppi at 3 pixels a point) with a notch and a home indicator.
    o.windowWidth = 390;
    o.windowHeight = 844;
    o.dpi = 460.0f / 3;
    o.insetTop = 47;
    o.insetBottom = 34;
    return true;
  }
  if (text == "tablet") {
    // A 10.9-inch tablet (264 ppi at 2 pixels a point).
    o.windowWidth = 820;
    o.windowHeight = 1180;
    o.dpi = 264.0f / 2;
    o.insetTop = 24;
    o.insetBottom = 20;
    return true;
  }
  const size_t at = text.find('@');
  if (at == std::string::npos) return false;
  int w = 0, h = 0;
  int64_t dpi = 0;
  if (!ParseSize(text.substr(0, at), w, h) || !ParseInt64(text.substr(at + 1), dpi) || dpi < 10 || dpi > 2000)
    return false;
  o.windowWidth = w;
  o.windowHeight = h;
  o.dpi = static_cast<float>(dpi);
  o.insetTop = o.insetBottom = o.insetLeft = o.insetRight = 0;
  return true;
}

void FillOptions(const FlagTable::Parsed& p, Options& o) {
  const auto has = [&p](const char* name) { return p.Has(name); };
  o.version = has("--version");
  o.headless = has("--headless");
  o.layerCache = !has("--no-layer-cache");
  o.printLayout = has("--print-layout");
  o.winnableDeals = has("--winnable-deals");
  o.termsAccepted = has("--terms-accepted");
  o.ads = p.Get("--ads");
  o.dataDir = p.Get("--data-dir");
  o.assetsDir = p.Get("--assets");
  o.script = p.Get("--script");
  if (!o.script.empty()) o.headless = true;
  if (has("--window")) {
    o.windowGiven = true;
    const std::string size = p.Get("--window");
    if (!size.empty()) ParseSize(size, o.windowWidth, o.windowHeight);
  }
  if (has("--device")) {
    ApplyDevice(p.Get("--device"), o);
    o.windowGiven = true;
  }
  if (has("--frames")) ParseInt64(p.Get("--frames"), o.frames);
  o.screenshot = p.Get("--screenshot");
  o.renderer = p.Get("--renderer");
  if (has("--log-level")) engine::Log::ParseLevel(p.Get("--log-level"), o.logLevel);
  o.specialsFile = p.Get("--specials");
  o.remoteConfig = p.Get("--remote-config");
  o.nativeMessages = p.All("--native-message");
  for (const std::string& n : p.All("--schedule-notification")) {
    Options::Notification parsed;
    if (ParseNotification(n, parsed)) o.notifications.push_back(parsed);
  }
  if (has("--country")) QIV::Helpers::DesktopNativeMisc::ParseCountry(p.Get("--country"), o.carrierCountry);
  o.attribution = p.Get("--attribution", "organic");
  o.consent = p.Get("--consent");
  o.review = p.Get("--review");
  o.popup = p.Get("--popup");
  o.adNetworkFile = p.Get("--ad-network");
}

size_t ToolWordAt(const std::vector<std::string>& args) {
  // The game's flags know which of them take a value, so a value is never taken for a tool's
  // name; a word after "--" is never one.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") return args.size();
    if (a.size() > 1 && a[0] == '-') {
      const Flag* f = nullptr;
      for (const Flag& row : GameFlagRows()) {
        if (row.name == a) f = &row;
      }
      if (f && !f->value.empty() && !f->valueOptional) ++i;
      continue;
    }
    return FindTool(a) ? i : args.size();
  }
  return args.size();
}

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  const size_t at = ToolWordAt(args);
  if (at < args.size()) {
    // A tool parses its own flags, those before its name too.
    o.command = args[at];
    o.commandArgs.assign(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(at));
    o.commandArgs.insert(o.commandArgs.end(), args.begin() + static_cast<std::ptrdiff_t>(at) + 1, args.end());
    return true;
  }
  const FlagTable::Parsed p = GameFlags().Parse(args);
  if (p.outcome == FlagTable::Parsed::Outcome::Help) {
    o.help = true;
    return true;
  }
  if (p.outcome == FlagTable::Parsed::Outcome::Error) {
    error = p.error;
    return false;
  }
  if (!p.words.empty()) {
    error = "no tool is called " + p.words.front().substr(0, 60);
    return false;
  }
  FillOptions(p, o);
  return true;
}

}  // namespace tilestack
