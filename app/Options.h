#pragma once
// The program's flags. Global flags may stand before or after a tool's name; anything a tool
// does not recognise is the tool's to reject.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace tilestack {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string dataDir;  // empty: the XDG data directory
  std::string assetsDir;
  int windowWidth = 540, windowHeight = 960;
  bool windowGiven = false;
  float dpi = 0;
  float insetTop = 0, insetBottom = 0, insetLeft = 0, insetRight = 0;
  std::string device;  // as given
  int64_t frames = 0;  // 0 = run until quit
  std::string screenshot;
  bool winnableDeals = false;  // deal only boards the solver proves winnable
  std::string ads;             // scripted full-screen ads (--ads); empty: none fill
  bool layerCache = true;  // --no-layer-cache: draw every item every frame
  std::string renderer;  // "auto", "opengl", "software"; empty: the stored setting, else auto
  bool printLayout = false;  // print uncovered tiles' and buttons' window positions whenever they change
  std::string script;       // steps to play headless (see Script.h); empty: none
  engine::LogLevel logLevel = engine::LogLevel::Warning;
  std::string command;  // "", "shape", "save", "catalogue", "autoplay", "editor", "solve", "events", "popups"
  std::string specialsFile;      // SDK keys laid over the shipped test document (--specials)
  std::string carrierCountry;    // two upper-case letters, or empty (--country)
  std::string attribution = "organic";  // the local attribution service's answer (--attribution)
  std::string remoteConfig;  // the server's values: a file or an http(s) address (--remote-config)
  std::vector<std::string> nativeMessages;  // "OP=TEXT" for the native bridge (--native-message)
  struct Notification {
    int32_t minutes = 0;
    std::string title, text;
  };
  std::vector<Notification> notifications;  // scheduled at start (--schedule-notification)
  std::string consent;                  // the local consent platform's settings (--consent)
  bool termsAccepted = false;           // start with the terms notice accepted (--terms-accepted)
  std::string review;  // the local review service's latency and errors (--review)
  std::string popup;  // a popup asset shown over the game at start (--popup); empty: none
  std::string adNetworkFile;  // the simulated ad network's file (--ad-network); empty: the shipped one
  std::vector<std::string> commandArgs;
};

// Returns false with a message for an unknown flag or a bad value.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
// "WxH" with both in 1..16384.
bool ParseSize(const std::string& text, int& w, int& h);
// "phone", "tablet" or "WxH@DPI".
bool ApplyDevice(const std::string& text, Options& out);
const char* UsageText();
// $XDG_DATA_HOME/tilestack, else $HOME/.local/share/tilestack, else the same under the account's
// home from the password database; each only when absolute. Empty when there is none.
std::string DefaultDataDir();
std::string DefaultDataDir(const char* xdgDataHome, const char* home, const std::string& accountHome);

}  // namespace tilestack
