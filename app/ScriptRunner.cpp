#include "app/ScriptRunner.h"

#include <cmath>

#include "app/LayoutPrinter.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/headless/HeadlessPlatform.h"

namespace tilestack {

// AfterFrame moves _next on before it runs a step, so the current step is the one before it.
int ScriptRunner::Line() const { return _next == 0 ? 0 : _script.steps[_next - 1].line; }

ScriptRunner::State ScriptRunner::Fail(const Script::Step& step, const std::string& why) {
  _error = "line " + std::to_string(step.line) + ": " + why;
  return State::Failed;
}

// Down on the next frame, up on the one after; the step ends once the release has been seen.
void ScriptRunner::TapAt(engine::Vec2 window) {
  _platform.ScriptTap(_scene.time().frameCount() + 1, _points.ToScreen(window), 1);
  _framesLeft = 2;
}

ScriptRunner::State ScriptRunner::AfterFrame() {
  if (_framesLeft > 0 && --_framesLeft > 0) return State::Running;
  while (_next < _script.steps.size()) {
    const Script::Step& step = _script.steps[_next++];
    using Kind = Script::Step::Kind;
    switch (step.kind) {
      case Kind::Tap: TapAt(step.point); break;
      case Kind::Press: {
        engine::LayoutReporter::Collect(_scene, _items);
        // Of buttons sharing the name, the first that would act; else the first shown.
        const engine::LayoutItem* found = nullptr;
        for (const engine::LayoutItem& item : _items) {
          if (item.kind != "button" || LayoutPrinter::PrintedName(item.name) != step.text) continue;
          if (!found || (item.enabled && !found->enabled)) found = &item;
        }
        if (!found) return Fail(step, "no visible button " + step.text);
        const engine::Rect r = _points.FromWorld(found->world);
        TapAt({r.x + r.width / 2, r.y + r.height / 2});
        break;
      }
      case Kind::Key:
      case Kind::Pad:
        _platform.ScriptKey(_scene.time().frameCount() + 1, step.key);
        _framesLeft = 1;
        break;
      case Kind::Focus:
        _platform.ScriptFocus(_scene.time().frameCount() + 1, step.focused);
        _framesLeft = 1;
        break;
      case Kind::Wait: {
        const double frame = _platform.FrameDelta() > 0 ? _platform.FrameDelta() : 1.0 / 60.0;
        // A hair under a whole frame still counts as one: 0.5 s is 30 frames, not 31.
        _framesLeft = static_cast<int64_t>(std::ceil(step.seconds / frame - 1e-6));
        break;
      }
      case Kind::Frames: _framesLeft = step.count; break;
      case Kind::Clock: engine::Clock::Advance(step.count); break;
      case Kind::Type:
        _scene.input().PushText(step.text);
        _framesLeft = 1;
        break;
      case Kind::Screenshot:
        if (!_platform.Screenshot(step.text)) return Fail(step, "cannot write screenshot " + step.text);
        engine::Log::Info("Script", "screenshot written to " + step.text);
        break;
    }
    if (_framesLeft > 0) return State::Running;
  }
  return State::Done;
}

}  // namespace tilestack
