#include "app/Script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/storage/SafeFile.h"

namespace tilestack {
namespace {

// The whole string must be used up, so "12px" fails although 12 was read, and out may already be
// changed by then. from_chars ignores the locale and takes no leading blank or plus sign. It does
// accept "inf" and "nan", which is why isfinite is needed.
bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Whole numbers only: "2.5" stops at the dot and fails, and a value too big for int64_t fails
// through ec. A minus sign passes, so the caller checks the range.
bool ParseCount(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool KeyNamed(std::string name, engine::Key& out) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::pair<const char*, engine::Key> kKeys[] = {
      {"escape", engine::Key::Escape}, {"f11", engine::Key::F11},   {"space", engine::Key::Space},
      {"enter", engine::Key::Enter},   {"left", engine::Key::Left}, {"right", engine::Key::Right},
      {"up", engine::Key::Up},         {"down", engine::Key::Down}};
  for (const auto& [n, k] : kKeys) {
    if (name == n) {
      out = k;
      return true;
    }
  }
  // A single letter: the game's letter keys (Z undo, H hint, S shuffle).
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
    out = static_cast<engine::Key>(static_cast<int>(engine::Key::A) + (name[0] - 'a'));
    return true;
  }
  return false;
}

bool PadNamed(std::string name, engine::PadButton& out) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  using engine::PadButton;
  static const std::pair<const char*, PadButton> kPads[] = {
      {"a", PadButton::A},        {"b", PadButton::B},         {"x", PadButton::X},
      {"y", PadButton::Y},        {"up", PadButton::Up},       {"down", PadButton::Down},
      {"left", PadButton::Left},  {"right", PadButton::Right}, {"lb", PadButton::LeftShoulder},
      {"rb", PadButton::RightShoulder}, {"start", PadButton::Start}, {"back", PadButton::Back}};
  for (const auto& [n, b] : kPads) {
    if (name == n) {
      out = b;
      return true;
    }
  }
  return false;
}

// One line's step; false with the reason (without the line number).
bool ParseLine(const std::string& line, int windowWidth, int windowHeight, Script::Step& step, std::string& why) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  std::vector<std::string> args;
  for (std::string word; in >> word;) args.push_back(word);
  auto wants = [&](size_t n, const char* form) {
    if (args.size() == n) return true;
    why = std::string(command) + " wants " + form;
    return false;
  };
  using Kind = Script::Step::Kind;
  if (command == "tap") {
    step.kind = Kind::Tap;
    if (!wants(2, "X Y")) return false;
    double x = 0, y = 0;
    if (!ParseNumber(args[0], x) || !ParseNumber(args[1], y)) {
      why = "tap wants two numbers: " + args[0] + " " + args[1];
      return false;
    }
    if (x < 0 || y < 0 || x > windowWidth || y > windowHeight) {
      why = "tap " + args[0] + " " + args[1] + " is outside the " + std::to_string(windowWidth) + "x" +
            std::to_string(windowHeight) + " window";
      return false;
    }
    step.point = {static_cast<float>(x), static_cast<float>(y)};
  } else if (command == "press") {
    step.kind = Kind::Press;
    if (!wants(1, "one button name")) return false;
    step.text = args[0];
  } else if (command == "key") {
    step.kind = Kind::Key;
    if (!wants(1, "a key name")) return false;
    if (!KeyNamed(args[0], step.key)) {
      why = "unknown key " + args[0] + " (Escape, F11, Space, Enter, Left, Right, Up, Down, or a letter A to Z)";
      return false;
    }
  } else if (command == "pad") {
    step.kind = Kind::Pad;
    if (!wants(1, "a controller button")) return false;
    if (!PadNamed(args[0], step.pad)) {
      why = "unknown controller button " + args[0] + " (A, B, X, Y, Up, Down, Left, Right, LB, RB, Start, Back)";
      return false;
    }
    step.key = engine::Input::KeyFor(step.pad);
  } else if (command == "wait") {
    step.kind = Kind::Wait;
    if (!wants(1, "SECONDS")) return false;
    if (!ParseNumber(args[0], step.seconds) || step.seconds < 0 || step.seconds > Script::kMaxWaitSeconds) {
      why = "wait wants seconds from 0 to 3600: " + args[0];
      return false;
    }
  } else if (command == "frames") {
    step.kind = Kind::Frames;
    if (!wants(1, "N")) return false;
    if (!ParseCount(args[0], step.count) || step.count < 0 || step.count > Script::kMaxFrames) {
      why = "frames wants a whole number from 0 to 1000000: " + args[0];
      return false;
    }
  } else if (command == "focus") {
    step.kind = Kind::Focus;
    if (!wants(1, "out or in")) return false;
    if (args[0] != "out" && args[0] != "in") {
      why = "focus wants out or in: " + args[0];
      return false;
    }
    step.focused = args[0] == "in";
  } else if (command == "clock") {
    step.kind = Kind::Clock;
    if (!wants(1, "+SECONDS")) return false;
    double seconds = 0;
    if (args[0].size() < 2 || args[0][0] != '+' || !ParseNumber(args[0].substr(1), seconds) || seconds < 0 ||
        seconds > Script::kMaxClockSeconds) {
      why = "clock wants +SECONDS, at most a hundred years: " + args[0];
      return false;
    }
    step.count = std::llround(seconds * 1000);
  } else if (command == "screenshot") {
    step.kind = Kind::Screenshot;
    // The line starts with the command; the file name is everything after it, blanks included.
    const size_t start = line.find_first_not_of(" \t", command.size());
    const size_t end = line.find_last_not_of(" \t");
    if (start == std::string::npos) {
      why = "screenshot wants a file name";
      return false;
    }
    step.text = line.substr(start, end + 1 - start);
  } else if (command == "type") {
    step.kind = Kind::Type;
    // Everything after the command and one blank, so text may hold blanks of its own.
    const size_t start = command.size() + 1;
    if (line.size() <= start) {
      why = "type wants the text to type";
      return false;
    }
    step.text = line.substr(start);
  } else {
    why = "unknown step '" + command + "' (tap, press, key, pad, wait, frames, focus, clock, screenshot, type)";
    return false;
  }
  return true;
}

}  // namespace

// On failure out holds the steps before the bad line, so use it only after a true result.
bool Script::Parse(const std::string& text, int windowWidth, int windowHeight, Script& out, std::string& error) {
  out.steps.clear();
  if (text.size() > kMaxBytes) {
    error = "is larger than " + std::to_string(kMaxBytes) + " bytes";
    return false;
  }
  size_t at = 0;
  // Skipped lines are counted too, so the number matches what an editor shows. A final newline
  // does not start another line.
  for (int number = 1; at < text.size(); ++number) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    // Accepts CRLF files. Done before the length check, so the carriage return does not count
    // towards the limit.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = "line " + std::to_string(number) + ": ";
    if (line.size() > kMaxLineLength) {
      error = where + "longer than " + std::to_string(kMaxLineLength) + " characters";
      return false;
    }
    if (line.find('\0') != std::string::npos) {
      error = where + "holds a NUL byte";
      return false;
    }
    const size_t first = line.find_first_not_of(" \t");
    // A # starts a comment only as the first character after the indent; in "type #1" it is text.
    if (first == std::string::npos || line[first] == '#') continue;
    Step step;
    step.line = number;
    std::string why;
    if (!ParseLine(line.substr(first), windowWidth, windowHeight, step, why)) {
      error = where + why;
      return false;
    }
    out.steps.push_back(std::move(step));
  }
  return true;
}

bool Script::Load(const std::string& path, int windowWidth, int windowHeight, Script& out, std::string& error) {
  // One byte past the cap tells a file that is too large from one exactly at it.
  std::string text, why;
  if (!engine::SafeFile::ReadPrefix(path, kMaxBytes + 1, text, why)) {
    error = "cannot read script " + path + " (" + why + ")";
    return false;
  }
  if (!Parse(text, windowWidth, windowHeight, out, error)) {
    error = "script " + path + " " + error;
    return false;
  }
  return true;
}

}  // namespace tilestack
