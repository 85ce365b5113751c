/*
 * Settles which renderer to use from a wish and the gathered facts, and converts kinds to and from
 * their text names.
 */
#include "engine/RendererChoice.h"

namespace engine {

RendererChoice::Decision RendererChoice::Decide(RendererKind wanted, const Facts& facts) {
  if (wanted == RendererKind::OpenGL) return {RendererKind::OpenGL, "asked for"};
  if (wanted == RendererKind::Software) return {RendererKind::Software, "asked for"};
  // Only Auto is left here. The first missing sign of hardware GL decides and gives the reason, so
  // OpenGL needs all three checks to pass.
  if (facts.softwareForced) return {RendererKind::Software, "auto: GL is forced to software rendering"};
  if (!facts.gpuDevice) return {RendererKind::Software, "auto: no GPU render device"};
  if (!facts.displayHasDirectGl) return {RendererKind::Software, "auto: the display offers no hardware GL"};
  return {RendererKind::OpenGL, "auto: hardware GL"};
}

bool RendererChoice::Parse(const std::string& text, RendererKind& out) {
  if (text == "auto") {
    out = RendererKind::Auto;
  } else if (text == "opengl") {
    out = RendererKind::OpenGL;
  } else if (text == "software") {
    out = RendererKind::Software;
  } else {
    // out is left untouched, so the caller's earlier value survives unknown text.
    return false;
  }
  return true;
}

const char* RendererChoice::Name(RendererKind kind) {
  switch (kind) {
    case RendererKind::Auto: return "auto";
    case RendererKind::OpenGL: return "opengl";
    case RendererKind::Software: return "software";
  }
  return "auto";
}

}  // namespace engine
