#pragma once
// A bot that plays the real game through the real input path: it presses at an uncovered tile's
// screen position like a finger would, then lets go, and reads the outcome from the game's state.
// It never calls into the hand or the board to move tiles.
#include <cstdint>
#include <string>

#include "engine/Scene.h"
#include "game/scene/PlayScene.h"

namespace tilestack {

enum class AutoplayStrategy { Greedy, Random };

struct LevelResult {
  int32_t level = 0;
  bool won = false;
  int32_t tiles = 0;
  int32_t moves = 0;
  double seconds = 0;  // wall time spent on the level
};

class Autoplayer {
 public:
  Autoplayer(engine::Scene& scene, game::PlayScene& play, AutoplayStrategy strategy, uint32_t seed)
      : _scene(scene), _play(play), _strategy(strategy), _rng(seed ? seed : 1) {}

  // Seconds of game time per frame; large steps skip animation waits.
  double frameStep = 0.05;
  // Called after every frame (the window mode presents there).
  std::function<void()> afterFrame;

  // Plays from the current board until it is won or lost; a lost level is retried through the
  // retry button before returning, so the next call plays on.
  LevelResult PlayLevel();
  // Chooses an uncovered tile; -1 when none.
  int ChooseTile() const;
  void Frame();

 private:
  void TapWorld(engine::Vec2 world);
  uint32_t Next() const;
  engine::Scene& _scene;
  game::PlayScene& _play;
  AutoplayStrategy _strategy;
  mutable uint32_t _rng;
};

}  // namespace tilestack
