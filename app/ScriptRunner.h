#pragma once
// Plays a Script against a headless game, one step after another between frames. Input goes in
// through the headless platform, which hands it to the scene at the start of a frame exactly where
// a window hands over its OS events.
#include <string>
#include <vector>

#include "app/Script.h"
#include "app/WindowPoints.h"
#include "engine/LayoutReporter.h"

namespace engine {
class HeadlessPlatform;
class Scene;
}  // namespace engine

namespace tilestack {

class ScriptRunner {
 public:
  enum class State { Running, Done, Failed };

  ScriptRunner(Script script, engine::HeadlessPlatform& platform, engine::Scene& scene, WindowPoints points)
      : _script(std::move(script)), _platform(platform), _scene(scene), _points(points) {}

  // Call after every frame: runs the steps that take no frame, up to the next one that does.
  State AfterFrame();
  // What went wrong, naming the step's line ("line 4: ...").
  const std::string& Error() const { return _error; }
  // The line of the step now running (0 before the first).
  int Line() const;

 private:
  State Fail(const Script::Step& step, const std::string& why);
  void TapAt(engine::Vec2 window);

  Script _script;
  engine::HeadlessPlatform& _platform;
  engine::Scene& _scene;
  WindowPoints _points;
  size_t _next = 0;
  int64_t _framesLeft = 0;  // frames the current step still lets pass
  std::string _error;
  std::vector<engine::LayoutItem> _items;
};

}  // namespace tilestack
