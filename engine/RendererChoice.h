#pragma once
// Which 2D renderer a window uses. GL pays for itself only with a GPU behind it: on a software
// rasteriser (llvmpipe) it maps tens of megabytes of LLVM and spreads every frame over all cores,
// where SDL's own software renderer draws the same picture into the window's memory. `Auto`
// therefore picks GL only when the machine shows hardware GL, judged from facts gathered without
// opening GL (opening it is the cost being avoided).
#include <string>

namespace engine {

enum class RendererKind { Auto, OpenGL, Software };

class RendererChoice {
 public:
  // What the backend found out about the machine.
  struct Facts {
    bool softwareForced = false;   // the environment asks GL for software rendering
    bool gpuDevice = false;        // a GPU render device can be opened
    bool displayHasDirectGl = true;  // the display server hands GL to that device (false: Xvfb)
  };
  struct Decision {
    RendererKind kind = RendererKind::OpenGL;
    std::string reason;  // for the log line
  };

  static Decision Decide(RendererKind wanted, const Facts& facts);
  // "auto", "opengl" or "software"; false for anything else.
  static bool Parse(const std::string& text, RendererKind& out);
  static const char* Name(RendererKind kind);
};

}  // namespace engine
