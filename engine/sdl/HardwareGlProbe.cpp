/*
 * Collects facts about hardware rendering from the environment, the device nodes and the X server,
 * without creating a GL context. Probe fills in the facts and leaves the choice of renderer to its
 * caller.
 */
#include "engine/sdl/HardwareGlProbe.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace engine {
namespace {

bool EnvIs(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

// Opening for read and write tests this user's permission as well as the node's existence.
bool CanOpen(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool GpuDevice() {
  std::error_code ec;
  // With the error code, a missing /dev/dri gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    // rfind at position 0 is a prefix test: renderD128 matches, card0 does not.
    if (entry.path().filename().string().rfind("renderD", 0) == 0 && CanOpen(entry.path().string())) return true;
  }
  return CanOpen("/dev/nvidiactl");  // the proprietary driver keeps its own nodes
}

// Only an X server is asked; a Wayland session hands GL to the render device directly.
bool DisplayHasDirectGl() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* videoDriver = std::getenv("SDL_VIDEODRIVER");
  // With both displays set, X11 is assumed only if SDL_VIDEODRIVER is exactly x11.
  const bool x11 = std::getenv("DISPLAY") && (!wayland || !*wayland || (videoDriver && std::strcmp(videoDriver, "x11") == 0));
  if (!x11) return true;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return true;  // SDL will say what is wrong with the display
  int opcode = 0, event = 0, error = 0;
  bool direct = false;
  for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
    // One extension is enough; after the first hit the server is not asked again.
    direct = direct || XQueryExtension(display, name, &opcode, &event, &error);
  }
  XCloseDisplay(display);
  return direct;
}

}  // namespace

RendererChoice::Facts HardwareGlProbe::Probe() {
  RendererChoice::Facts f;
  f.softwareForced = EnvIs("LIBGL_ALWAYS_SOFTWARE", "1") || EnvIs("LIBGL_ALWAYS_SOFTWARE", "true") ||
                     EnvIs("GALLIUM_DRIVER", "llvmpipe") || EnvIs("GALLIUM_DRIVER", "softpipe");
  f.gpuDevice = GpuDevice();
  // Without a GPU device the X server is not contacted, and the answer is false.
  f.displayHasDirectGl = f.gpuDevice && DisplayHasDirectGl();
  return f;
}

}  // namespace engine
