#include "app/tools/Autoplayer.h"

#include "engine/Log.h"

#include <array>
#include <chrono>

#include "app/tools/BotPolicy.h"
#include "engine/GameObject.h"
#include "game/display/TileDisplay.h"
#include "game/input/GameButton.h"
#include "game/capsules/GachaOpenManager.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/motion/Puffer.h"
#include "game/menus/MenuManager.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/progression/LevelProgressionManager.h"

namespace tilestack {

void Autoplayer::Frame() {
  _scene.Frame(frameStep);
  if (afterFrame) afterFrame();
}

void Autoplayer::TapWorld(engine::Vec2 world) {
  const engine::Vec2 screen = _scene.camera().WorldToScreenPoint(world);
  _scene.input().PushPointerDown(screen);
  Frame();
  _scene.input().PushPointerUp(screen);
  Frame();
}

game::SolveAnswer Autoplayer::SolveCurrent(double& ms) {
  const game::BoardBuilder& builder = *_play.boardBuilder;
  std::vector<int32_t> hand;
  for (const game::HandTile& t : _play.boardInput->Hand()) {
    if (!t.Matched) hand.push_back(t.TileIconId);
  }
  if (!_solver) _solver = std::make_unique<game::DealSolver>();
  const auto started = std::chrono::steady_clock::now();
  const auto deadline = started + std::chrono::duration<double, std::milli>(solveBudgetMs);
  game::SolveLimits limits;
  limits.stop = [deadline] { return std::chrono::steady_clock::now() >= deadline; };
  const game::SolveResult r = _solver->Solve(game::SolverBoard::FromBoard(builder.Board(), hand), limits);
  ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  _line = r.taps;
  _lineAt = 0;
  return r.answer;
}

int Autoplayer::NextOnLine() {
  if (_lineAt >= _line.size()) return -1;
  const auto& tiles = _play.boardBuilder->BoardDisplay();
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (tiles[i].first == _line[_lineAt] && _play.boardBuilder->Board().Exposed(tiles[i].first)) return static_cast<int>(i);
  }
  return -1;
}

int Autoplayer::ChooseTile() {
  const game::BoardBuilder& builder = *_play.boardBuilder;
  if (!builder.HasBoard()) return -1;
  if (_strategy == AutoplayStrategy::Solver) {
    const int next = NextOnLine();
    if (next >= 0) {
      ++_lineAt;
      return next;
    }
    _line.clear();  // off the line (or none): play greedily from here
  }
  std::vector<BotTile> tiles;
  tiles.reserve(builder.BoardDisplay().size());
  // The builder tells every tile's display whether it is uncovered after each change of the board.
  for (const auto& [p, tile] : builder.BoardDisplay()) {
    tiles.push_back({p, tile.Data.TileIconId, tile.Display ? tile.Display->Exposed() : builder.Board().Exposed(p)});
  }
  if (_strategy == AutoplayStrategy::Random) return BotPolicy::ChooseRandom(tiles, _rng);
  std::vector<int32_t> hand;
  for (const game::HandTile& t : _play.boardInput->Hand()) {
    if (!t.Matched) hand.push_back(t.TileIconId);
  }
  return BotPolicy::ChooseGreedy(tiles, hand);
}

LevelResult Autoplayer::PlayLevel() {
  const auto started = std::chrono::steady_clock::now();
  LevelResult r;
  // Wait until a board is in play: the first frame restores or builds one; a won level waits on
  // its level-complete screen, whose main button the bot presses like a player once it is in.
  for (int guard = 0; guard < 4000 && (game::MenuManager::InMenu() || !_play.boardBuilder->HasBoard() ||
                                       game::GachaOpenManager::InGachaOpen());
       ++guard) {
    const game::Puffer* panel = _play.menuManager->levelEndPanel;
    // A claimed capsule: crank it open and close the result, as a player would.
    if (game::GachaOpenManager* gacha = _play.gachaOpenManager; gacha && game::GachaOpenManager::InGachaOpen()) {
      const game::Puffer* close = gacha->closeButtonPuffer;
      if (gacha->CurrentPhase() == game::GachaOpenManager::Phase::Cranking) {
        TapWorld({0, 0});
      } else if (gacha->CurrentPhase() == game::GachaOpenManager::Phase::Revealed && close &&
                 close->transform().localScale.x >= 0.99f) {
        TapWorld(close->transform().position().XY());
      } else {
        Frame();
      }
      continue;
    }
    if (game::MenuManager::InGameWin() && _play.nextLevelButton && panel && panel->transform().localScale.x >= 0.99f) {
      TapWorld(_play.nextLevelButton->transform().position().XY());
    } else {
      Frame();
    }
  }
  if (game::MenuManager::InMenu() || !_play.boardBuilder->HasBoard()) {
    // A screen that never lets the bot back to a board is a fault of the game, not a level result.
    engine::Log::Error("Autoplayer", "no board to play: a screen over the board did not lead on");
  }
  r.level = game::LevelProgressionManager::CurrentLevel();
  r.tiles = static_cast<int32_t>(_play.boardBuilder->BoardDisplay().size());
  const int32_t startLevel = r.level;
  if (_strategy == AutoplayStrategy::Solver) r.solverAnswer = SolveCurrent(r.solveMs);
  for (int guard = 0; guard < 100000; ++guard) {
    // A win advances the level at once, even if the level-complete line is already gone.
    if (game::MenuManager::InGameWin() || game::LevelProgressionManager::CurrentLevel() != startLevel) {
      r.won = true;
      break;
    }
    if (game::GameLoseManager::InGameLost()) {
      r.won = false;
      // Retry through the button, as a player would: once its set has grown in, tap it until the
      // lost state ends.
      const game::Puffer* set = _play.gameLoseManager->nonContinuableEndUI;
      for (int wait = 0; wait < 2000 && game::GameLoseManager::InGameLost(); ++wait) {
        if (!set || set->transform().localScale.x >= 0.99f) {
          TapWorld(_play.retryButton->transform().position().XY());
        } else {
          Frame();
        }
      }
      break;
    }
    const int choice = ChooseTile();
    if (choice < 0) {
      Frame();
      continue;
    }
    const game::BoardPosition at = _play.boardBuilder->BoardDisplay()[static_cast<size_t>(choice)].first;
    if (_play.boardInput->ExecuteMove(at).taken) {
      ++r.moves;
      // Triples leave the hand as their play-out ends, a few frames on; moves made meanwhile lay
      // the whole hand out again, played-out tiles included, so the bot lets them go now and then.
      if (_play.boardInput->Hand().size() > 9) Frame();
    } else {
      Frame();  // a screen holds play (or the hand is full): let the game answer first
    }
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return r;
}

}  // namespace tilestack
