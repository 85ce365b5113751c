#pragma once
// The game's flags, from one table (GameFlags) that its --help, the manual page and the shell
// completion are checked against. A tool's flags are its own table's; the flags it shares with
// the game are the same rows (GameFlagRows).
#include <cstdint>
#include <string>
#include <vector>

#include "app/FlagTable.h"
#include "engine/Log.h"

namespace tilestack {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string dataDir;  // empty: the XDG places (see DataPlaces)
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
  std::string command;  // a tool's name (see Tools.h), or empty for the game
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

// Returns false with a one-line reason for an unknown flag, a bad value or a stray word. A tool's
// name sets command, and every other word (flags before the name too) goes to commandArgs for the
// tool's own table.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
// Where the tool's name stands in args, else args.size().
size_t ToolWordAt(const std::vector<std::string>& args);
// Every flag the game takes; a tool takes the rows it names.
const std::vector<Flag>& GameFlagRows();
std::vector<Flag> GameFlagRows(const std::vector<std::string>& names);
FlagTable GameFlags();
// Sets out's members from the game's flags present in parsed (a tool's table holds some of them).
void FillOptions(const FlagTable::Parsed& parsed, Options& out);
// "WxH" with both in 1..16384.
bool ParseSize(const std::string& text, int& w, int& h);
// "phone", "tablet" or "WxH@DPI".
bool ApplyDevice(const std::string& text, Options& out);
// "MINUTES:TITLE:TEXT" with 0..525600 minutes and a title.
bool ParseNotification(const std::string& text, Options::Notification& out);

}  // namespace tilestack
