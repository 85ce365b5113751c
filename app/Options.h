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
  bool layerCache = true;  // --no-layer-cache: draw every item every frame
  std::string renderer;  // "auto", "opengl", "software"; empty: the stored setting, else auto
  bool printLayout = false;  // print uncovered tiles' window positions whenever the board changes
  engine::LogLevel logLevel = engine::LogLevel::Info;
  std::string command;  // "", "shape", "save", "catalogue", "autoplay"
  std::vector<std::string> commandArgs;
};

// Returns false with a message for an unknown flag or a bad value.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
// "WxH" with both in 1..16384.
bool ParseSize(const std::string& text, int& w, int& h);
// "phone", "tablet" or "WxH@DPI".
bool ApplyDevice(const std::string& text, Options& out);
const char* UsageText();
// $XDG_DATA_HOME/tilestack, else $HOME/.local/share/tilestack.
std::string DefaultDataDir();

}  // namespace tilestack
