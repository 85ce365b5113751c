#include "app/Options.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <vector>

#include "sdk/helpers/DesktopNativeMisc.h"
#include "sdk/ads/ScriptedMediationService.h"
#include "sdk/services/ConsentPlatformSettings.h"
#include "sdk/services/LocalAttributionService.h"
#include "sdk/services/LocalReviewService.h"

#include "engine/RendererChoice.h"
#include "engine/Utf8.h"

namespace tilestack {
namespace {

bool ParseInt64(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool IsCommand(const std::string& s) {
  return s == "shape" || s == "save" || s == "catalogue" || s == "autoplay" || s == "editor" || s == "solve" ||
         s == "events" || s == "remote-config" || s == "popups";
}

}  // namespace

const char* UsageText() {
  return "usage: tilestack [flags]                 play the game\n"
         "       tilestack shape ...               print level shapes (shape --help)\n"
         "       tilestack save ...                inspect or edit the save (save --help)\n"
         "       tilestack catalogue --screenshot FILE   preview every icon\n"
         "       tilestack autoplay --levels N [--seed S] [--strategy greedy|random|solver]\n"
         "       tilestack solve ...               can a deal be won, and how (solve --help)\n"
         "       tilestack editor [--templates DIR] [--width W --height H --symmetry S]\n"
         "                                         draw layer templates (editor --help)\n"
         "       tilestack events [--follow] [--service S] [--name PATTERN]   print the service log\n"
         "       tilestack remote-config serve DIR [--port P] [--delay S] [--status CODE]\n"
         "                                         serve remote configuration on 127.0.0.1\n"
         "       tilestack popups check [DIR]      check popup assets (default: the game's popups)\n"
         "\n"
         "flags:\n"
         "  --help                 this text\n"
         "  --version              print the version\n"
         "  --data-dir DIR         where the save lives (default: $XDG_DATA_HOME/tilestack)\n"
         "  --assets DIR           the game's asset folder (default: ../share/tilestack beside the\n"
         "                         program's folder)\n"
         "  --headless             no window: fixed clock, no display needed\n"
         "  --window [WxH]         window size in points (default 540x960)\n"
         "  --device D             simulate a screen: phone, tablet or WxH@DPI (with notch insets)\n"
         "  --frames N             quit after N frames\n"
         "  --screenshot FILE      write the last frame as PNG\n"
         "  --renderer R           auto, opengl or software (default: the stored \"renderer\" setting,\n"
         "                         else auto: software when the machine has no hardware GL)\n"
         "  --no-layer-cache       draw every tile every frame instead of keeping the settled board\n"
         "                         in a cached layer (to compare the two)\n"
         "  --log-level L          debug, info, warning, error or off (default info)\n"
         "  --ads A                every full-screen ad of the ad network fills and plays as A: reward\n"
         "                         (rewarded, then closed), dismiss (closed unrewarded), fail (fails\n"
         "                         to show), silent (stays up until closed) or refuse (never fills)\n"
         "  --winnable-deals       deal only boards that can be cleared (also the stored setting\n"
         "                         KM_WinnableDeals)\n"
         "  --print-layout         print each uncovered tile's icon and window position, each visible\n"
         "                         button's name, box and state, and when all motion has ended\n"
         "  --script FILE          play FILE's steps headless (implies --headless), then quit; one\n"
         "                         step a line, window points with the origin top-left:\n"
         "                           tap X Y | press BUTTON | key Escape|F11|Space|Enter|Left|Right|Up|Down\n"
         "                           wait SECONDS | frames N | focus out|in | clock +SECONDS\n"
         "                           screenshot FILE | type TEXT | # comment\n"
         "                         a bad line exits 2 naming it; a step that cannot run exits 1\n"
         "  --specials FILE        SDK keys and ad-unit ids to use instead of the shipped test values\n"
         "  --country CC           the carrier's two-letter country (default: none)\n"
         "  --remote-config SRC    the remote configuration's server values: a JSON file or an\n"
         "                         http:// address (see remote-config serve); default: none\n"
         "  --schedule-notification MINUTES:TITLE:TEXT\n"
         "                         schedule a local notification (a desktop notification when it is\n"
         "                         due, now or at a later start)\n"
         "  --native-message OP=TEXT\n"
         "                         deliver a message from native code to the SDK's bridge at the\n"
         "                         first frame, e.g. QIVAppLovinCustomAdCheckKeywords=AD<||>endKW:YES\n"
         "  --attribution A        what the install-attribution service answers: organic (default),\n"
         "                         non-organic:SOURCE,CAMPAIGN, fail:MESSAGE or none\n"
         "  --consent S            how the local consent platform answers: comma-separated\n"
         "                         status=auto|unknown|not-required|required|obtained, form=yes|no,\n"
         "                         update-fails=N, load-fails=N, latency=FRAMES (default: auto, a\n"
         "                         form, no failures, 20 frames)\n"
         "  --terms-accepted       start as a player who accepted the terms notice earlier (test\n"
         "                         drivers)\n"
         "  --review R             how the local review service answers: latency=SECONDS (default\n"
         "                         0.3), request-error, launch-error, comma-separated\n"
         "  --popup NAME           show the popup asset NAME over the game at start\n"
         "  --ad-network FILE      how the simulated ad network fills, fails, bids and pays (default:\n"
         "                         the asset folder's sdk/ad-network.json; sdk/ad-network-nofill.json\n"
         "                         fills nothing)\n"
         "  --review R             how the local review service answers: latency=SECONDS (default\n"
         "                         0.3), request-error, launch-error, comma-separated\n";
}

bool ParseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int64_t a = 0, b = 0;
  if (!ParseInt64(text.substr(0, x), a) || !ParseInt64(text.substr(x + 1), b)) return false;
  if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

bool ApplyDevice(const std::string& text, Options& o) {
  o.device = text;
  if (text == "phone") {
    // A tall phone with a notch and a home indicator.
    o.windowWidth = 390;
    o.windowHeight = 844;
    o.dpi = 460;
    o.insetTop = 47;
    o.insetBottom = 34;
    return true;
  }
  if (text == "tablet") {
    o.windowWidth = 820;
    o.windowHeight = 1180;
    o.dpi = 264;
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

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      if (o.command.empty()) {
        o.help = true;
      } else {
        o.commandArgs.push_back(a);
      }
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--no-layer-cache") {
      o.layerCache = false;
    } else if (a == "--print-layout") {
      o.printLayout = true;
    } else if (a == "--winnable-deals") {
      o.winnableDeals = true;
    } else if (a == "--ads") {
      QIV::Services::ScriptedMediationService::Script script;
      if (!value(o.ads)) return false;
      if (!QIV::Services::ScriptedMediationService::Parse(o.ads, script)) {
        error = "--ads must be reward, dismiss, fail, silent or refuse, not \"" + o.ads.substr(0, 40) + "\"";
        return false;
      }
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
      if (o.dataDir.empty()) {
        error = "--data-dir needs a directory";
        return false;
      }
    } else if (a == "--script") {
      if (!value(o.script)) return false;
      if (o.script.empty()) {
        error = "--script needs a file name";
        return false;
      }
      o.headless = true;
    } else if (a == "--assets") {
      if (!value(o.assetsDir)) return false;
    } else if (a == "--window") {
      // The size may be left out ("autoplay --window" to watch the bot): the default size then.
      const bool sized = i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] >= '0' && args[i + 1][0] <= '9';
      if (!sized) {
        o.windowGiven = true;
        continue;
      }
      if (!value(v)) return false;
      if (!ParseSize(v, o.windowWidth, o.windowHeight)) {
        error = "--window wants WxH, for example 540x960: " + v;
        return false;
      }
      o.windowGiven = true;
    } else if (a == "--device") {
      if (!value(v)) return false;
      if (!ApplyDevice(v, o)) {
        error = "--device wants phone, tablet or WxH@DPI: " + v;
        return false;
      }
      o.windowGiven = true;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ParseInt64(v, o.frames) || o.frames < 1) {
        error = "--frames wants a positive number: " + v;
        return false;
      }
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
      if (o.screenshot.empty()) {
        error = "--screenshot needs a file name";
        return false;
      }
    } else if (a == "--renderer") {
      if (!value(o.renderer)) return false;
      engine::RendererKind kind;
      if (!engine::RendererChoice::Parse(o.renderer, kind)) {
        error = "--renderer wants auto, opengl or software: " + o.renderer;
        return false;
      }
    } else if (a == "--log-level") {
      if (!value(v)) return false;
      if (!engine::Log::ParseLevel(v, o.logLevel)) {
        error = "--log-level wants debug, info, warning, error or off: " + v;
        return false;
      }
    } else if (a == "--specials" && o.command.empty()) {
      if (!value(o.specialsFile)) return false;
      if (o.specialsFile.empty()) {
        error = "--specials needs a file name";
        return false;
      }
    } else if (a == "--remote-config" && o.command.empty()) {
      if (!value(o.remoteConfig)) return false;
      if (o.remoteConfig.empty()) {
        error = "--remote-config needs a file or an http:// address";
        return false;
      }
    } else if (a == "--native-message") {
      if (!value(v)) return false;
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) {
        error = "--native-message wants OP=TEXT, for example QIVAppLovinCustomAdCheckKeywords=ad<||>endKW:YES: " +
                v.substr(0, 60);
        return false;
      }
      o.nativeMessages.push_back(v);
    } else if (a == "--schedule-notification") {
      if (!value(v)) return false;
      const size_t c1 = v.find(':'), c2 = c1 == std::string::npos ? c1 : v.find(':', c1 + 1);
      int64_t minutes = -1;
      if (c2 == std::string::npos || !ParseInt64(v.substr(0, c1), minutes) || minutes < 0 || minutes > 525600 ||
          c2 == c1 + 1) {
        error = "--schedule-notification wants MINUTES:TITLE:TEXT with 0 to 525600 minutes: " + v.substr(0, 60);
        return false;
      }
      if (!engine::Utf8::IsValid(v)) {
        error = "--schedule-notification wants its title and text in UTF-8";
        return false;
      }
      o.notifications.push_back({static_cast<int32_t>(minutes), v.substr(c1 + 1, c2 - c1 - 1), v.substr(c2 + 1)});
    } else if (a == "--ad-network") {
      if (!value(o.adNetworkFile)) return false;
      if (o.adNetworkFile.empty()) {
        error = "--ad-network needs a file name";
        return false;
      }
    } else if (a == "--country") {
      if (!value(v)) return false;
      if (!QIV::Helpers::DesktopNativeMisc::ParseCountry(v, o.carrierCountry) || o.carrierCountry.empty()) {
        error = "--country wants two letters, for example US: " + v;
        return false;
      }
    } else if (a == "--attribution") {
      if (!value(v)) return false;
      QIV::Services::AttributionAnswer answer;
      if (!QIV::Services::AttributionAnswer::Parse(v, answer)) {
        error = "--attribution wants organic, non-organic:SOURCE,CAMPAIGN, fail:MESSAGE or none: " + v;
        return false;
      }
      o.attribution = v;
    } else if (a == "--consent") {
      if (!value(v)) return false;
      QIV::Services::ConsentPlatformSettings settings;
      std::string why;
      if (!QIV::Services::ConsentPlatformSettings::Parse(v, settings, why)) {
        error = "--consent: " + why;
        return false;
      }
      o.consent = v;
    } else if (a == "--terms-accepted") {
      o.termsAccepted = true;
    } else if (a == "--review") {
      if (!value(o.review)) return false;
      QIV::Services::ReviewSettings settings;
      if (!QIV::Services::ReviewSettings::Parse(o.review, settings)) {
        error = "--review wants latency=SECONDS (0..60), request-error and launch-error, comma-separated: " +
                o.review.substr(0, 40);
        return false;
      }
    } else if (a == "--popup" && o.command.empty()) {
      if (!value(o.popup)) return false;
      if (o.popup.empty() || o.popup.size() > 200 || o.popup.find('/') != std::string::npos) {
        error = "--popup wants the name of a popup asset: " + o.popup.substr(0, 40);
        return false;
      }
    } else if (o.command.empty() && IsCommand(a)) {
      o.command = a;
    } else if (!o.command.empty()) {
      o.commandArgs.push_back(a);
    } else {
      error = "unknown flag or argument: " + a;
      return false;
    }
  }
  return true;
}

std::string DefaultDataDir(const char* xdgDataHome, const char* home, const std::string& accountHome) {
  // Only absolute paths: a relative one would put the save wherever the game happens to start,
  // and the next start elsewhere would look like lost progress.
  const auto absolute = [](const char* p) { return p && p[0] == '/'; };
  if (absolute(xdgDataHome)) return std::string(xdgDataHome) + "/tilestack";
  if (absolute(home)) return std::string(home) + "/.local/share/tilestack";
  if (absolute(accountHome.c_str())) return accountHome + "/.local/share/tilestack";
  return {};
}

std::string DefaultDataDir() {
  std::string accountHome;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    accountHome = found->pw_dir;
  }
  return DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), accountHome);
}

}  // namespace tilestack
