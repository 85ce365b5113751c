#include "app/tools/Autoplayer.h"

#include <array>
#include <chrono>

#include "engine/GameObject.h"
#include "game/display/TileDisplay.h"
#include "game/input/GameButton.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/progression/LevelProgressionManager.h"

namespace tilestack {

uint32_t Autoplayer::Next() const {
  // xorshift32: the bot's own choices must not disturb the game's shared generator.
  _rng ^= _rng << 13;
  _rng ^= _rng >> 17;
  _rng ^= _rng << 5;
  return _rng;
}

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

int Autoplayer::ChooseTile() const {
  const game::BoardBuilder& builder = *_play.boardBuilder;
  if (!builder.HasBoard()) return -1;
  const auto& tiles = builder.BoardDisplay();
  std::array<int, 64> inHand{};
  for (const game::HandTile& t : _play.boardInput->Hand()) {
    if (!t.Matched && t.TileIconId >= 0 && t.TileIconId < 64) ++inHand[static_cast<size_t>(t.TileIconId)];
  }
  std::array<int, 64> exposedOf{};
  int exposedCount = 0;
  for (const auto& [p, tile] : tiles) {
    if (builder.Board().Exposed(p)) {
      ++exposedCount;
      if (tile.Data.TileIconId >= 0 && tile.Data.TileIconId < 64) ++exposedOf[static_cast<size_t>(tile.Data.TileIconId)];
    }
  }
  if (exposedCount == 0) return -1;
  if (_strategy == AutoplayStrategy::Random) {
    int pick = static_cast<int>(Next() % static_cast<uint32_t>(exposedCount));
    for (size_t i = 0; i < tiles.size(); ++i) {
      if (builder.Board().Exposed(tiles[i].first) && pick-- == 0) return static_cast<int>(i);
    }
    return -1;
  }
  // Greedy: finish triples already in the hand, then icons with a full triple in reach, then the
  // tile that uncovers the most; never start a new icon when the hand is nearly full.
  const int handFull = _play.boardInput->HandFullness();
  int best = -1;
  long bestScore = -1000000;
  for (size_t i = 0; i < tiles.size(); ++i) {
    const auto& [p, tile] = tiles[i];
    if (!builder.Board().Exposed(p)) continue;
    const size_t icon = static_cast<size_t>(std::clamp(tile.Data.TileIconId, 0, 63));
    long score = 0;
    if (inHand[icon] == 2) {
      score = 100000;
    } else if (inHand[icon] == 1) {
      score = 50000 + exposedOf[icon] * 100;
    } else {
      score = exposedOf[icon] >= 3 ? 20000 : (exposedOf[icon] * 1000);
      if (handFull >= 5) score -= 60000;
    }
    score += p.z * 10;  // higher layers free more tiles below
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

LevelResult Autoplayer::PlayLevel() {
  const auto started = std::chrono::steady_clock::now();
  LevelResult r;
  // Wait until a board is in play (first frame restores or builds one; a won level moves on).
  for (int guard = 0; guard < 2000 && (game::MenuManager::InMenu() || !_play.boardBuilder->HasBoard()); ++guard) Frame();
  r.level = game::LevelProgressionManager::CurrentLevel();
  r.tiles = static_cast<int32_t>(_play.boardBuilder->BoardDisplay().size());
  const int32_t startLevel = r.level;
  for (int guard = 0; guard < 100000; ++guard) {
    // A win advances the level at once, even if the level-complete line is already gone.
    if (game::MenuManager::InGameWin() || game::LevelProgressionManager::CurrentLevel() != startLevel) {
      r.won = true;
      break;
    }
    if (game::GameLoseManager::InGameLost()) {
      r.won = false;
      // Retry through the button, as a player would.
      const engine::Vec3 at = _play.retryButton->transform().position();
      TapWorld(at.XY());
      break;
    }
    const int choice = ChooseTile();
    if (choice < 0) {
      Frame();
      continue;
    }
    const auto& tiles = _play.boardBuilder->BoardDisplay();
    const engine::Vec3 at = tiles[static_cast<size_t>(choice)].second.Display->transform().position();
    TapWorld(at.XY());
    ++r.moves;
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return r;
}

}  // namespace tilestack
