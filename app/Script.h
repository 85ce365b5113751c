#pragma once
// A --script file: one step per line, run in order after the first frame of a headless game.
//   tap X Y            press and release at a window point (origin top-left)
//   press NAME         tap the centre of the visible button of that name (see --print-layout);
//                      of several, the first that would act
//   key NAME           Escape, F11, Space, Enter, Left, Right, Up, Down, or a letter A to Z
//   pad NAME           a game controller's button: A, B, X, Y, Up, Down, Left, Right, LB, RB,
//                      Start or Back (as the key it stands for)
//   wait SECONDS       let that much game time pass (whole frames, rounded up)
//   frames N           let N frames pass
//   focus out|in       the window loses or regains focus
//   clock +SECONDS     move the wall clock forward (days, streaks, timers)
//   screenshot FILE    write the last frame as PNG (the rest of the line is the file name)
//   type TEXT          type the rest of the line into the text field that has the keyboard
//   # ...              a comment; blank lines are skipped
// The whole file is checked before the game starts; a bad line names its number.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"

namespace tilestack {

class Script {
 public:
  static constexpr size_t kMaxBytes = 1 << 20;
  static constexpr size_t kMaxLineLength = 1024;
  static constexpr int64_t kMaxFrames = 1'000'000;
  static constexpr double kMaxWaitSeconds = 3600;
  static constexpr double kMaxClockSeconds = 100.0 * 366 * 24 * 3600;

  struct Step {
    enum class Kind { Tap, Press, Key, Pad, Wait, Frames, Focus, Clock, Screenshot, Type };
    Kind kind = Kind::Frames;
    int line = 0;
    engine::Vec2 point;  // tap: window point
    std::string text;    // press: button name; screenshot: file; type: the text
    engine::Key key = engine::Key::Other;  // key; pad: the key the button stands for
    engine::PadButton pad = engine::PadButton::A;
    double seconds = 0;  // wait
    int64_t count = 0;   // frames; clock: milliseconds
    bool focused = true;
  };

  // Taps must land inside a window of that size (in points).
  static bool Parse(const std::string& text, int windowWidth, int windowHeight, Script& out, std::string& error);
  // Parse() on a file of at most kMaxBytes; the error names the file.
  static bool Load(const std::string& path, int windowWidth, int windowHeight, Script& out, std::string& error);

  std::vector<Step> steps;
};

}  // namespace tilestack
