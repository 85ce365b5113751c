#pragma once
// A bot that plays the real game: it makes its moves through the hand controller's execute call,
// as a tap does once interpreted, and goes through the screens between levels (level complete,
// capsules, the lost prompt) by pressing their buttons like a finger would. It never moves tiles
// on the board or in the hand itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "game/board/BoardPosition.h"
#include "game/solver/DealSolver.h"
#include "game/scene/PlayScene.h"

namespace tilestack {

// Solver: plays the line the exact solver finds from the level's first board; a deal it proves
// unwinnable (or cannot decide within its budget) is played greedily and reported apart.
enum class AutoplayStrategy { Greedy, Random, Solver };

struct LevelResult {
  int32_t level = 0;
  bool won = false;
  int32_t tiles = 0;
  int32_t moves = 0;
  double seconds = 0;  // wall time spent on the level
  // Solver strategy: what the solver said of the level's board when play started.
  game::SolveAnswer solverAnswer = game::SolveAnswer::Unknown;
  double solveMs = 0;
};

class Autoplayer {
 public:
  Autoplayer(engine::Scene& scene, game::PlayScene& play, AutoplayStrategy strategy, uint32_t seed)
      : _scene(scene), _play(play), _strategy(strategy), _rng(seed ? seed : 1) {}

  // Seconds of game time per frame. Headless, a whole second: every animation wait between moves
  // and levels ends within a frame or two, and fewer frames are fewer whole-scene steps.
  double frameStep = 1.0;
  // Called after every frame (the window mode presents there).
  std::function<void()> afterFrame;

  // Plays from the current board until it is won or lost; a lost level is retried through the
  // retry button before returning, so the next call plays on.
  LevelResult PlayLevel();
  // Chooses an uncovered tile (an index into the builder's tiles); -1 when none.
  int ChooseTile();
  // A budget for the solver strategy, in milliseconds per level.
  double solveBudgetMs = 1000;
  void Frame();

 private:
  void TapWorld(engine::Vec2 world);
  // Solver strategy: solves the board and hand in play; the line is followed from _line[_lineAt].
  game::SolveAnswer SolveCurrent(double& ms);
  int NextOnLine();
  engine::Scene& _scene;
  game::PlayScene& _play;
  AutoplayStrategy _strategy;
  mutable uint32_t _rng;
  std::unique_ptr<game::DealSolver> _solver;
  std::vector<game::BoardPosition> _line;
  size_t _lineAt = 0;
};

}  // namespace tilestack
