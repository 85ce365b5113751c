#include "engine/headless/HeadlessPlatform.h"

#include <string>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SoftwareRasterizer.h"

namespace engine {

bool HeadlessPlatform::Open(const PlatformConfig& requested, Scene& scene) {
  // Every frame is rasterised in memory: a 16384-point square would hold gigabytes of pixels.
  const PlatformConfig config = requested.FittedWithin(MAX_SIDE, MAX_SIDE);
  if (config.width != requested.width || config.height != requested.height) {
    Log::Warning("Window", "a " + std::to_string(requested.width) + "x" + std::to_string(requested.height) +
                               " screen is more than the headless renderer holds (" + std::to_string(MAX_SIDE) +
                               " a side); using " + std::to_string(config.width) + "x" + std::to_string(config.height));
  }
  _width = config.width < 1 ? 1 : config.width;
  _height = config.height < 1 ? 1 : config.height;
  scene.screen().Set(_width, _height, config.dpi > 0 ? config.dpi : 96, config.insetTop, config.insetBottom,
                     config.insetLeft, config.insetRight);
  return true;
}

// Applies the entries that are due and removes them, so each takes effect once. Entries due
// together run in the order they were scripted, not by frame number. Returns false once quitting
// was requested.
bool HeadlessPlatform::PumpEvents(Scene& scene) {
  const int64_t next = scene.time().frameCount() + 1;  // the frame about to run
  for (auto it = _script.begin(); it != _script.end();) {
    // With <= an entry scripted for a frame already past still runs, at the next pump.
    if (it->frame <= next) {
      switch (it->kind) {
        case Scripted::Kind::Down: scene.input().PushPointerDown(it->position); break;
        case Scripted::Kind::Up: scene.input().PushPointerUp(it->position); break;
        case Scripted::Kind::Key: scene.input().PushKeyDown(it->key); break;
        case Scripted::Kind::Focus: scene.SetFocus(it->focused); break;
      }
      // erase returns the entry after the removed one, so the iterator must not be advanced as
      // well.
      it = _script.erase(it);
    } else {
      ++it;
    }
  }
  return !_quit;
}

void HeadlessPlatform::ScriptTap(int64_t frame, Vec2 screen, int holdFrames) {
  _script.push_back({frame, Scripted::Kind::Down, screen});
  // The release comes at least one frame after the press: a tap at frame 10 with holdFrames 0 or 1
  // is released at frame 11.
  _script.push_back({frame + (holdFrames < 1 ? 1 : holdFrames), Scripted::Kind::Up, screen});
}

void HeadlessPlatform::ScriptKey(int64_t frame, Key key) { _script.push_back({frame, Scripted::Kind::Key, {}, key}); }

void HeadlessPlatform::ScriptFocus(int64_t frame, bool focused) {
  // The empty position and Key::Other only fill the fields that come before focused.
  _script.push_back({frame, Scripted::Kind::Focus, {}, Key::Other, focused});
}

void HeadlessPlatform::Present(const DrawList& sorted, const Camera& camera) {
  _camera = camera;
  // With keeping off, the list from the last kept frame stays in place while the camera still
  // follows.
  if (_keep) _last = sorted;
}

bool HeadlessPlatform::Screenshot(const std::string& path) {
  Image img;
  SoftwareRasterizer::Render(_last, _camera, _width, _height, img);
  if (!WritePng(path, img)) {
    Log::Error("Headless", "cannot write screenshot " + path);
    return false;
  }
  return true;
}

}  // namespace engine
