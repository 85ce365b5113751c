#pragma once
// No window: a fixed-step clock, input only from scripts or tests, the last frame's draw list kept
// for inspection, and screenshots through the software rasteriser.
#include <functional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Platform.h"

namespace engine {

class HeadlessPlatform : public Platform {
 public:
  // The largest side a frame is rasterised at; larger screens are scaled down to fit.
  static constexpr int MAX_SIDE = 4096;

  explicit HeadlessPlatform(double fixedStep = 1.0 / 60.0) : _step(fixedStep) {}
  bool PumpEvents(Scene& scene) override;
  double FrameDelta() override { return _step; }
  void Present(const DrawList& sorted, const Camera& camera) override;
  bool Screenshot(const std::string& path) override;
  bool IsHeadless() const override { return true; }

  // Scripted input, applied at the start of the given frame the way a window applies OS events:
  // a press at a screen point released some frames later, a key press, a focus change.
  void ScriptTap(int64_t frame, Vec2 screen, int holdFrames = 1);
  void ScriptKey(int64_t frame, Key key);
  void ScriptFocus(int64_t frame, bool focused);
  void RequestQuit() { _quit = true; }
  // Scripted focus: the scene hears of it after the frame in which it is set.
  void SetFocus(bool focused) { _focus = focused; }
  bool HasFocus() const override { return _focus; }
  const DrawList& LastFrame() const { return _last; }
  const Camera& LastCamera() const { return _camera; }
  // Keeping a copy of each frame costs time; benchmarks turn it off.
  void SetKeepFrames(bool keep) { _keep = keep; }

  // Nothing of the desktop's: every engine service keeps its in-process default.
 protected:
  bool Open(const PlatformConfig& config, Scene& scene) override;
  PlatformServices Services() override { return PlatformServices::None(); }

 private:
  struct Scripted {
    enum class Kind { Down, Up, Key, Focus };
    int64_t frame;
    Kind kind;
    Vec2 position;
    Key key = Key::Other;
    bool focused = true;
  };
  double _step;
  DrawList _last;
  Camera _camera;
  int _width = 540, _height = 960;
  bool _keep = true;
  bool _quit = false;
  bool _focus = true;
  std::vector<Scripted> _script;
};

}  // namespace engine
