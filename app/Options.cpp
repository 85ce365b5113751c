#include "app/Options.h"

#include <charconv>
#include <cstdlib>

#include "engine/RendererChoice.h"

namespace tilestack {
namespace {

bool ParseInt64(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool IsCommand(const std::string& s) {
  return s == "shape" || s == "save" || s == "catalogue" || s == "autoplay";
}

}  // namespace

const char* UsageText() {
  return "usage: tilestack [flags]                 play the game\n"
         "       tilestack shape ...               print level shapes (shape --help)\n"
         "       tilestack save ...                inspect or edit the save (save --help)\n"
         "       tilestack catalogue --screenshot FILE   preview every icon\n"
         "       tilestack autoplay --levels N [--seed S] [--strategy greedy|random]\n"
         "\n"
         "flags:\n"
         "  --help                 this text\n"
         "  --version              print the version\n"
         "  --data-dir DIR         where the save lives (default: $XDG_DATA_HOME/tilestack)\n"
         "  --assets DIR           the game's asset folder (default: the build's assets/)\n"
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
         "  --print-layout         print each uncovered tile's icon and window position, and when all\n"
         "                         motion has ended (for test drivers)\n";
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
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
      if (o.dataDir.empty()) {
        error = "--data-dir needs a directory";
        return false;
      }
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

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/tilestack";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tilestack";
  return "./tilestack-data";
}

}  // namespace tilestack
