#include "game/play/BoardInput.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/capsules/GachaOpenManager.h"
#include "game/catalogue/TileLookup.h"
#include "game/catalogue/TileLookupSettings.h"
#include "game/display/TileDisplay.h"
#include "game/display/TilePool.h"
#include "game/input/InputManager.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/save/SaveManager.h"
#include "sdk/enginehelpers/Haptics.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/QIVSave.h"

namespace game {

using QIV::EngineHelpers::HapticType;
using QIV::EngineHelpers::Haptics;
using QIV::Helpers::QIVAnalytics;
using QIV::Saving::QIVSave;

int32_t BoardInput::GameTime() { return _gameTime ? _gameTime->Value() : 0; }

void BoardInput::ResetForTesting() {
  _main = nullptr;
  _gameTime.reset();
}

void BoardInput::Awake() {
  _main = this;
  _gameTime = std::make_unique<SavedInt>("KM_cGameTime", 0);
  _debugBoardInput = QIVSave::LoadBool("isDevModeEnabled", false);
  _hand.reserve(16);
  _handSaveDataBuffer.reserve(16);
  _boardBuilder = gameObject().GetComponent<BoardBuilder>();
}

void BoardInput::OnDestroy() {
  if (_main == this) _main = nullptr;
}

int32_t BoardInput::HandFullness() const {
  return static_cast<int32_t>(std::count_if(_hand.begin(), _hand.end(), [](const HandTile& t) { return !t.Matched; }));
}

void BoardInput::Update() {
  if (!_boardBuilder || !_boardBuilder->HasBoard()) return;
  const bool blocked = MenuManager::InMenu() || GachaOpenManager::InGachaOpen() || GameLoseManager::InGameLost();
  if (_debugBoardInput && soundEnabled) {
    if (!blocked && InputManager::GetHeld() && !_boardBuilder->Board().BoardEmpty()) {
      BoardPosition p;
      BoardTile tile = _boardBuilder->DebugRemoveFirstTile(p);
      if (tile.Display) AddToHand({p, tile}, false);
    }
    return;
  }
  if (blocked) return;
  _secondCounter += time().deltaTime();
  if (_secondCounter > 1) {
    _secondCounter -= 1;
    if (_gameTime) _gameTime->SetValue(_gameTime->Value() + 1);
  }
  // The play timer counts on while the board stands still: a frame when the next second is due.
  scene().RequestWakeAfter(static_cast<double>(1 - _secondCounter) + 0.001);
  if (!InputManager::GetDown()) return;
  QIVAnalytics::Shared().SendEventOnce("cTappedFst");
  // Never an eighth tile: a press that lands while the hand is already full is ignored.
  if (HandFullness() >= MaxHand) return;
  const BoardBuilder::Entry* press = _boardBuilder->GetPress(InputManager::TouchPosition());
  if (!press) return;
  const BoardBuilder::Entry taken = *press;  // RemoveTile invalidates the pointer
  BoardTile tile = _boardBuilder->RemoveTile(taken.first);
  if (!tile.Display) return;
  AddToHand({taken.first, tile}, true);
}

void BoardInput::AddToHand(const BoardBuilder::Entry& kvPair, bool checkForGameOver) {
  QIVAnalytics::Shared().SendEventOnce("cAddToHandFst");
  HandTile t;
  t.TileIconId = kvPair.second.Data.TileIconId;
  t.Display = kvPair.second.Display;
  t.Matched = false;
  t.SortingOrder = GetNextSortingOrder(t.TileIconId);
  _hand.push_back(t);
  if (t.Display) {
    t.Display->transform().SetParent(handHolder, true);
    t.Display->SetExposed(true);
  }
  AdjustHandDisplay();
  bool found = false;
  CheckForMatches(found);
  const float count = static_cast<float>(std::min<size_t>(_hand.size(), 6));
  if (found) {
    if (soundEnabled) createMatchSound.PlayRandom(0.06f, 0.8f + 0.05f * count, 0, 0);
    Haptics::PlayHaptic(HapticType::Heavy);
  } else {
    if (soundEnabled) selectPieceSound.PlayRandom(0.06f, 0.85f + 0.05f * count, 0, 0);
    Haptics::PlayHaptic(HapticType::Light);
  }
  if (saveManager) saveManager->SaveGameState();
  if (checkForGameOver) CheckForGameOver(true);
}

int32_t BoardInput::GetNextSortingOrder(int32_t tileIconId) const {
  if (_hand.empty()) return 0;
  int32_t maxAll = INT32_MIN, maxSame = INT32_MIN;
  for (const HandTile& t : _hand) {
    maxAll = std::max(maxAll, t.SortingOrder);
    if (t.TileIconId == tileIconId) maxSame = std::max(maxSame, t.SortingOrder);
  }
  return maxSame == INT32_MIN ? maxAll + SortingOrderSpace : maxSame + 1;
}

void BoardInput::AdjustHandDisplay() {
  std::stable_sort(_hand.begin(), _hand.end(),
                   [](const HandTile& a, const HandTile& b) { return a.SortingOrder < b.SortingOrder; });
  const engine::Vec3 base = initialPosition ? initialPosition->localPosition : engine::Vec3{};
  for (size_t i = 0; i < _hand.size(); ++i) {
    TileDisplay* d = _hand[i].Display;
    if (!d) continue;
    d->SetPosition(base + engine::Vec3{static_cast<float>(i) * xOffsetPerTile, 0, 0}, false, true);
    d->SetSortingOrder(25 - static_cast<int32_t>(i));
  }
}

void BoardInput::CheckForMatches(bool& foundMatch) {
  foundMatch = false;
  for (size_t i = 0; i < _hand.size(); ++i) {
    if (_hand[i].Matched) continue;
    size_t j = SIZE_MAX, k = SIZE_MAX;
    for (size_t n = i + 1; n < _hand.size(); ++n) {
      if (_hand[n].Matched || _hand[n].TileIconId != _hand[i].TileIconId) continue;
      if (j == SIZE_MAX) {
        j = n;
      } else {
        k = n;
        break;
      }
    }
    if (k != SIZE_MAX) {
      CreateMatch(i, j, k);
      foundMatch = true;
    }
  }
}

void BoardInput::CreateMatch(size_t index1, size_t index2, size_t index3) {
  _hand[index1].Matched = _hand[index2].Matched = _hand[index3].Matched = true;
  _playOuts.push_back(StartRoutine(PlayOutTriple(_hand[index1].Display, _hand[index2].Display, _hand[index3].Display)));
}

engine::Routine BoardInput::PlayOutTriple(TileDisplay* a, TileDisplay* b, TileDisplay* c) {
  ++_activeRemoveRoutineCount;
  if (a) a->StartRoutine(a->AnimateOut(0.05f));
  if (b) b->StartRoutine(b->AnimateOut(0.1f));
  if (c) co_await c->AnimateOut(0.15f);
  for (TileDisplay* d : {a, b, c}) {
    auto it = std::find_if(_hand.begin(), _hand.end(), [d](const HandTile& t) { return t.Display == d; });
    if (it != _hand.end()) _hand.erase(it);
    ReturnToPool(d);
  }
  AdjustHandDisplay();
  --_activeRemoveRoutineCount;
  _playOuts.erase(std::remove_if(_playOuts.begin(), _playOuts.end(),
                                 [this](engine::RoutineHandle h) { return !IsRoutineRunning(h); }),
                  _playOuts.end());
}

void BoardInput::ReturnToPool(TileDisplay* d) {
  if (d && tilePool) tilePool->ReturnTile(*d);
}

bool BoardInput::CheckForGameOver(bool sendLog) {
  if (HandFullness() < MaxHand) return false;
  if (gameLoseManager) gameLoseManager->SetGameOver();
  if (sendLog) {
    QIVAnalytics::Shared().SendEvent("cGameLose");
    QIVAnalytics::Shared().SendEventOnce("cGameLostFst");
  }
  return true;
}

void BoardInput::FreeUpHandCheat() {
  QIVAnalytics::Shared().SendEvent("cContinuePlaying");
  QIVAnalytics::Shared().SendEventOnce("cContinuePlayingFst");
  if (HandFullness() > 3 && _boardBuilder) {
    for (int n = 0; n < 6 && HandFullness() > 3; ++n) {
      const int32_t icon = GetOptimalIconToClear();
      const BoardBuilder::Entry* found = _boardBuilder->GetTileWithIndex(icon);
      if (!found) {
        engine::Log::Error("BoardInput", "Tried to clear a tile[" + std::to_string(icon) +
                                             "] from the board that doesn't exist! This should never happen and "
                                             "most likely was caused by something else breaking");
        break;
      }
      const BoardPosition p = found->first;
      BoardTile tile = _boardBuilder->RemoveTile(p);
      if (tile.Display) tile.Display->SetExposed(true);
      AddToHand({p, tile}, false);
    }
  }
  if (gameLoseManager) gameLoseManager->HideGameOverButtons();
  StartRoutine(HandFreeingWait());
}

engine::Routine BoardInput::HandFreeingWait() {
  float fallback = 2.0f;
  while (_activeRemoveRoutineCount > 0 && fallback > 0) {
    fallback -= time().deltaTime();
    co_await engine::NextFrame{};
  }
  if (gameLoseManager) gameLoseManager->UndoGameOverScreen();
}

int32_t BoardInput::GetOptimalIconToClear() const {
  int32_t best = -1, bestCount = 0;
  for (int32_t id = 0; id < TileLookupSettings::MaxTileVariation(); ++id) {
    const int32_t count = static_cast<int32_t>(std::count_if(
        _hand.begin(), _hand.end(), [id](const HandTile& t) { return !t.Matched && t.TileIconId == id; }));
    if (count > bestCount) {
      best = id;
      bestCount = count;
    }
  }
  if (best < 0) {
    engine::Log::Error("BoardInput", "The best tileIconID to clear from the player's hand could not be found! This "
                                     "should never happen and most likely was caused by something else breaking");
  }
  return best;
}

void BoardInput::ClearHandForGameReset() {
  // Triples still playing out belong to the hand being cleared: stop them so no display is
  // returned twice.
  for (engine::RoutineHandle h : _playOuts) StopRoutine(h);
  _playOuts.clear();
  _activeRemoveRoutineCount = 0;
  for (HandTile& t : _hand) ReturnToPool(t.Display);
  _hand.clear();
  if (gameLoseManager) gameLoseManager->ShowBottomButtons();
}

void BoardInput::SaveHand() {
  _handSaveDataBuffer.clear();
  for (const HandTile& t : _hand) {
    if (!t.Matched) _handSaveDataBuffer.push_back({t.TileIconId, t.SortingOrder});
  }
  QIVSave::SaveJsonObject(HandSaveKey, _handSaveDataBuffer);
}

std::vector<int32_t> BoardInput::BoardIconCounts(int32_t below) const {
  std::vector<int32_t> counts;
  for (const auto& node : _boardBuilder->Board().AllNodes()) {
    if (!node.HasTile || node.TileIconId < 0 || node.TileIconId >= below) continue;
    if (counts.size() <= static_cast<size_t>(node.TileIconId)) counts.resize(static_cast<size_t>(node.TileIconId) + 1);
    ++counts[static_cast<size_t>(node.TileIconId)];
  }
  return counts;
}

bool BoardInput::LoadHand() {
  if (!QIVSave::KeyExists(HandSaveKey)) return true;
  // An unreadable record comes back as this marker, whose icon no table holds.
  const std::vector<HandTileSaveData> unreadable{{INT32_MIN, 0}};
  const auto entries = QIVSave::LoadJsonObject<std::vector<HandTileSaveData>>(HandSaveKey, unreadable);
  // A hand must fit the board it belongs to: at most seven tiles, icons of this level's table, and
  // exactly the tiles the board misses of each icon (a save cut short between the board record
  // and the hand record leaves them apart, and such a level could never be won).
  const int32_t icons = TileLookupSettings::MaxTileVariation();
  bool fits = entries.size() <= static_cast<size_t>(MaxHand) &&
              std::all_of(entries.begin(), entries.end(), [icons](const HandTileSaveData& e) {
                return e.tileIconId >= 0 && e.tileIconId < icons;
              });
  if (fits && _boardBuilder && _boardBuilder->HasBoard()) {
    std::vector<int32_t> counts = BoardIconCounts(icons);
    counts.resize(static_cast<size_t>(std::max(icons, 0)), 0);
    for (const HandTileSaveData& e : entries) ++counts[static_cast<size_t>(e.tileIconId)];
    fits = std::all_of(counts.begin(), counts.end(), [](int32_t c) { return c % 3 == 0; });
  }
  if (!fits) {
    engine::Log::Error("BoardInput", "the saved hand does not fit the saved board; dropped it and rebuilding the "
                                     "hand from the board");
    return false;
  }
  for (const HandTileSaveData& e : entries) InitializeToHand(e);
  AdjustHandDisplay();
  return true;
}

void BoardInput::RebuildHandFromBoard() {
  ClearHandForGameReset();
  if (!_boardBuilder || !_boardBuilder->HasBoard()) return;
  const std::vector<int32_t> counts = BoardIconCounts(4097);
  for (size_t id = 0; id < counts.size(); ++id) {
    const int32_t missing = (3 - counts[id] % 3) % 3;
    for (int32_t k = 0; k < missing; ++k) {
      InitializeToHand({static_cast<int32_t>(id), GetNextSortingOrder(static_cast<int32_t>(id))});
    }
  }
  AdjustHandDisplay();
  SaveHand();
}

void BoardInput::InitializeToHand(const HandTileSaveData& entry) {
  TileDisplay* d = tilePool ? &tilePool->GetTile() : nullptr;
  if (!d) return;
  d->Reinitialize();
  d->SetExposed(true);
  d->SetData(TileLookup::Get(entry.tileIconId), entry.tileIconId);
  HandTile t;
  t.Display = d;
  t.TileIconId = entry.tileIconId;
  t.Matched = false;
  t.SortingOrder = entry.sortingOrder;
  _hand.push_back(t);
  d->transform().SetParent(handHolder, true);
  d->SetExposed(true);
}

}  // namespace game
