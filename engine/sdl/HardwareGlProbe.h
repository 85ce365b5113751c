#pragma once
// Gathers RendererChoice::Facts for this machine without loading GL: the environment, the GPU
// device nodes, and (on X11) whether the server offers direct rendering. Xvfb, for one, offers no
// DRI, so GL there is always llvmpipe.
#include "engine/RendererChoice.h"

namespace engine {

class HardwareGlProbe {
 public:
  static RendererChoice::Facts Probe();
};

}  // namespace engine
