#pragma once
// Escape pauses the game (the clock stops, play input stops, a line says how to go on); a click
// resumes; Escape while paused asks the program to quit. Runs after the hand controller, so the
// click that resumes never also takes a tile.
#include "engine/Component.h"
#include "engine/Overlay.h"

namespace game {

class PauseMenu : public engine::Component {
 public:
  int ExecutionOrder() const override { return 50; }
  engine::Overlay* screen = nullptr;  // the "Paused" line, a menu on the stack

  bool Paused() const { return _paused; }
  bool QuitRequested() const { return _quit; }
  void Pause();
  void Resume();

 protected:
  void Update() override;

 private:
  bool _paused = false, _quit = false;
  float _wasTimeScale = 1;
};

}  // namespace game
