#include "game/play/BoardInput.h"

#include <algorithm>

#include "engine/Saturating.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Scene.h"
#include "engine/ScreenStack.h"
#include "game/catalogue/TileLookup.h"
#include "game/catalogue/TileLookupSettings.h"
#include "game/display/TileDisplay.h"
#include "game/display/TilePool.h"
#include "game/input/InputManager.h"
#include "game/progression/PlayerRecord.h"
#include "game/rules/HandRules.h"
#include "game/rules/LevelRules.h"
#include "game/screens/MenuFlow.h"
#include "game/screens/ScreenTags.h"
#include "sdk/enginehelpers/Haptics.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/QIVSave.h"

namespace game {

using QIV::EngineHelpers::HapticType;
using QIV::EngineHelpers::Haptics;
using QIV::Helpers::QIVAnalytics;
using QIV::Saving::QIVSave;

int32_t BoardInput::GameTime() { return _gameTime ? _gameTime->Value() : 0; }

void BoardInput::Reset() {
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
  // A newer input may have taken over _main by now, so it is cleared only if it still points here.
  if (_main == this) _main = nullptr;
}

int32_t BoardInput::HandFullness() const { return HandRules::Fullness(_hand); }

void BoardInput::Update() {
  if (!_boardBuilder || !_boardBuilder->HasBoard()) return;
  // Menus, the lost state, capsule opening and popups are screens on the stack; any of them blocks.
  const bool blocked = engine::ScreenStack::Shared().BlocksPlay();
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
    if (_gameTime) _gameTime->SetValue(engine::Saturating::Add(_gameTime->Value(), 1));
  }
  // The play timer counts on while the board stands still: a frame when the next second is due.
  scene().RequestWakeAfter(static_cast<double>(1 - _secondCounter) + 0.001);
  if (!InputManager::GetDown()) return;
  QIVAnalytics::Shared().SendEventOnce("cTappedFst");
  // Interpreting: the pointer picks an uncovered tile (or nothing); executing is the move itself.
  if (const BoardBuilder::Entry* press = _boardBuilder->GetPress(InputManager::TouchPosition())) {
    const BoardPosition p = press->first;
    ExecuteMove(p);
  }
}

BoardInput::MoveOutcome BoardInput::ExecuteMove(const BoardPosition& p) {
  using Refusal = MoveOutcome::Refusal;
  MoveOutcome out;
  if (!_boardBuilder || !_boardBuilder->HasBoard()) {
    out.refusal = Refusal::NoBoard;
    return out;
  }
  if (engine::ScreenStack::Shared().BlocksPlay()) {
    out.refusal = Refusal::Blocked;
    return out;
  }
  BoardTrie& board = _boardBuilder->Board();
  const BoardTrieNode* node = board.GetNode(p);
  if (!node || !node->HasTile) {
    out.refusal = Refusal::NoTile;
    return out;
  }
  if (HandRules::IsLost(_hand)) {
    out.refusal = Refusal::HandFull;
    return out;
  }
  if (!board.Exposed(p)) {
    out.refusal = Refusal::Covered;
    return out;
  }
  // Everything this move changes (board, matches, hand, and a win's level and menus) is one commit.
  QIVSave::Transaction commit;
  TileDisplay* display = nullptr;
  for (const BoardBuilder::Entry& e : _boardBuilder->BoardDisplay()) {
    if (e.first == p) display = e.second.Display;
  }
  const LevelRules::MoveResult move = LevelRules::Take(board, _hand, p, display);
  if (!move.taken) {
    out.refusal = Refusal::NoTile;
    return out;
  }
  out.taken = true;
  out.triple = !move.hand.triples.empty();
  out.won = move.won;
  out.lost = move.lost;
  MoveLog::Entry logged;
  logged.cell = board.Index3Dto1D(p);
  logged.key = _hand[move.hand.index].SortingOrder;
  for (const HandRules::Triple& t : move.hand.triples) {
    if (t[0] != move.hand.index && t[1] != move.hand.index && t[2] != move.hand.index) continue;
    logged.triple = true;
    int k = 0;
    for (const size_t i : t) {
      if (i != move.hand.index) logged.matchedKeys[k++] = _hand[i].SortingOrder;
    }
  }
  _moves.Record(logged);
  BoardTile tile = _boardBuilder->DetachTile(p);
  if (move.won) _boardBuilder->WinGame();
  ShowAdded(tile.Display, move.hand, true);
  return out;
}

int BoardInput::FindUnmatched(int32_t icon, int32_t key) const {
  for (size_t i = 0; i < _hand.size(); ++i) {
    if (!_hand[i].Matched && _hand[i].TileIconId == icon && _hand[i].SortingOrder == key) return static_cast<int>(i);
  }
  return -1;
}

BoardInput::UndoRefusal BoardInput::CanUndo() const {
  if (!_boardBuilder || !_boardBuilder->HasBoard() || _moves.Empty()) return UndoRefusal::NothingToUndo;
  // A won level is counted and reported: the move that won it stays.
  if (_boardBuilder->Board().BoardEmpty()) return UndoRefusal::Won;
  // The lost state may stand as the menu's level-lost screen (a test group shows it there): that
  // screen is the loss too, and an undo takes it away with the loss.
  const bool menuShowsLoss = MenuFlow::Shared().InGameLose();
  for (const engine::ScreenStack::Entry& e : engine::ScreenStack::Shared().Entries()) {
    if (!e.blocksPlay || (e.tags & ScreenTags::GameLost)) continue;
    if (menuShowsLoss && e.tags == ScreenTags::Menu) continue;
    return UndoRefusal::Blocked;
  }
  if (gameLoseManager && gameLoseManager->ContinueUnderWay()) return UndoRefusal::Blocked;
  return UndoRefusal::None;
}

BoardInput::UndoRefusal BoardInput::UndoLastMove() {
  const UndoRefusal can = CanUndo();
  if (can != UndoRefusal::None) return can;
  BoardTrie& board = _boardBuilder->Board();
  const MoveLog::Entry last = _moves.Last();
  const BoardPosition p = board.Index1Dto3D(last.cell);
  const BoardTrieNode* node = board.GetNode(p);
  const int32_t icon = node ? node->TileIconId : -1;
  // The hand after the move: the tile taken is in it (unless it completed a triple), the two it
  // matched are not.
  const int taken = last.triple ? -1 : FindUnmatched(icon, last.key);
  const bool fits = node && !node->HasTile &&
                    (last.triple ? FindUnmatched(icon, last.matchedKeys[0]) < 0 && FindUnmatched(icon, last.matchedKeys[1]) < 0
                                 : taken >= 0);
  QIVSave::Transaction commit;
  if (!fits) {
    engine::Log::Error("BoardInput", "the move log does not fit the hand in play; cleared it (nothing to undo)");
    _moves.Clear();
    return UndoRefusal::LogMismatch;
  }
  TileDisplay* display = nullptr;
  if (taken >= 0) {
    display = _hand[static_cast<size_t>(taken)].Display;
    _hand.erase(_hand.begin() + taken);
  } else {
    // The triple plays out as it was; its tile goes back to the board as a fresh display from where
    // the hand was, and the two others are dealt into the hand again.
    for (const int32_t key : last.matchedKeys) InitializeToHand({icon, key});
    if (tilePool) {
      display = &tilePool->GetTile();
      display->Reinitialize();
      display->SetData(TileLookup::Get(icon), icon);
      const engine::Vec3 from = initialPosition ? initialPosition->position() : engine::Vec3{};
      display->transform().SetPosition(from + engine::Vec3{3 * xOffsetPerTile, 0, 0});
    }
  }
  _boardBuilder->RestoreTile(p, icon, display);
  _moves.PopLast();
  if (last.triple) PlayerRecord::CountMatches(-1);
  AdjustHandDisplay();
  if (saveManager) saveManager->SaveGameState();
  // The loss this move made is gone with it.
  if (!HandRules::IsLost(_hand) && gameLoseManager &&
      (engine::ScreenStack::Shared().AnyTagged(ScreenTags::GameLost) || MenuFlow::Shared().InGameLose())) {
    gameLoseManager->TakeBackLoss();
    if (!(boardNotLevel && boardNotLevel())) PlayerRecord::CountLoss(-1);
  }
  return UndoRefusal::None;
}

// For tiles that came through RemoveTile and are not yet in the hand. Update skips this step
// because Take has already added its tile; both paths meet in ShowAdded.
void BoardInput::AddToHand(const BoardBuilder::Entry& kvPair, bool checkForGameOver) {
  HandTile t;
  t.TileIconId = kvPair.second.Data.TileIconId;
  t.Display = kvPair.second.Display;
  ShowAdded(t.Display, HandRules::Add(_hand, t), checkForGameOver);
}

void BoardInput::ShowAdded(TileDisplay* display, const HandRules::AddResult& added, bool checkForGameOver) {
  QIVAnalytics::Shared().SendEventOnce("cAddToHandFst");
  if (display) {
    display->transform().SetParent(handHolder, true);
    display->SetSortingLayer(HandSortingLayer);
    display->SetExposed(true);
  }
  AdjustHandDisplay();
  for (const HandRules::Triple& triple : added.triples) PlayOutMatch(triple[0], triple[1], triple[2]);
  const bool found = !added.triples.empty();
  PlayerRecord::CountMatches(static_cast<int32_t>(added.triples.size()));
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
  return HandRules::NextSortingOrder(_hand, tileIconId);
}

// Call this after each change to _hand: a tile's place follows from its index after sorting. The
// sorting order falls from 25 by one per tile, so each tile is drawn over its right neighbour.
void BoardInput::AdjustHandDisplay() {
  HandRules::Sort(_hand);
  const engine::Vec3 base = initialPosition ? initialPosition->localPosition : engine::Vec3{};
  for (size_t i = 0; i < _hand.size(); ++i) {
    TileDisplay* d = _hand[i].Display;
    if (!d) continue;
    d->SetPosition(base + engine::Vec3{static_cast<float>(i) * xOffsetPerTile, 0, 0}, false, true);
    d->SetSortingOrder(25 - static_cast<int32_t>(i));
  }
}

void BoardInput::CheckForMatches(bool& foundMatch) {
  const std::vector<HandRules::Triple> triples = HandRules::FindTriples(_hand);
  for (const HandRules::Triple& t : triples) PlayOutMatch(t[0], t[1], t[2]);
  foundMatch = !triples.empty();
}

void BoardInput::CreateMatch(size_t index1, size_t index2, size_t index3) {
  // Marked before the animation starts, so a save made meanwhile already leaves the three out.
  _hand[index1].Matched = _hand[index2].Matched = _hand[index3].Matched = true;
  PlayOutMatch(index1, index2, index3);
}

// Indexes are turned into display pointers here, because the hand may be sorted or changed while
// the animation runs. The handle is kept so ClearHandForGameReset can stop the routine.
void BoardInput::PlayOutMatch(size_t index1, size_t index2, size_t index3) {
  _playOuts.push_back(StartRoutine(PlayOutTriple(_hand[index1].Display, _hand[index2].Display, _hand[index3].Display)));
}

engine::Routine BoardInput::PlayOutTriple(TileDisplay* a, TileDisplay* b, TileDisplay* c) {
  ++_activeRemoveRoutineCount;
  // The first two animations run on their own while the routine waits for the third, which gets
  // the largest value.
  if (a) a->StartRoutine(a->AnimateOut(0.05f));
  if (b) b->StartRoutine(b->AnimateOut(0.1f));
  if (c) co_await c->AnimateOut(0.15f);
  for (TileDisplay* d : {a, b, c}) {
    // Searched by display because other tiles may have joined or left during the wait, moving the
    // indexes.
    auto it = std::find_if(_hand.begin(), _hand.end(), [d](const HandTile& t) { return t.Display == d; });
    if (it != _hand.end()) _hand.erase(it);
    ReturnToPool(d);
  }
  AdjustHandDisplay();
  // Lowered only once the tiles have left the hand, since HandFreeingWait takes zero to mean that
  // the hand is settled.
  --_activeRemoveRoutineCount;
  // Drops the handles of ended routines, so the list does not grow for the whole level.
  _playOuts.erase(std::remove_if(_playOuts.begin(), _playOuts.end(),
                                 [this](engine::RoutineHandle h) { return !IsRoutineRunning(h); }),
                  _playOuts.end());
}

void BoardInput::ReturnToPool(TileDisplay* d) {
  if (d && tilePool) tilePool->ReturnTile(*d);
}

bool BoardInput::CheckForGameOver(bool sendLog) {
  if (!HandRules::IsLost(_hand)) return false;
  if (gameLoseManager) gameLoseManager->SetGameOver();
  if (sendLog) {
    // The move that filled the hand holds the commit this count lands in; a restored loss is no new one.
    // The daily's try is counted as a day's result, never as a level lost.
    if (!(boardNotLevel && boardNotLevel())) PlayerRecord::CountLoss();
    QIVAnalytics::Shared().SendEvent("cGameLose");
    QIVAnalytics::Shared().SendEventOnce("cGameLostFst");
  }
  return true;
}

void BoardInput::FreeUpHandCheat() {
  QIVAnalytics::Shared().SendEvent("cContinuePlaying");
  QIVAnalytics::Shared().SendEventOnce("cContinuePlayingFst");
  if (_boardBuilder) {
    QIVSave::Transaction commit;
    for (const int32_t icon : HandRules::ContinuePulls(_hand, TileLookupSettings::MaxTileVariation())) {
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
  // The pulled tiles are no move: the log starts again from the freed hand.
  _moves.Clear();
  if (gameLoseManager) gameLoseManager->HideGameOverButtons();
  StartRoutine(HandFreeingWait());
}

// Lifts the game-over screen once the play-outs are done, or after about two seconds of frame
// time, so an animation that does not finish cannot hold the player there.
engine::Routine BoardInput::HandFreeingWait() {
  float fallback = 2.0f;
  while (_activeRemoveRoutineCount > 0 && fallback > 0) {
    fallback -= time().deltaTime();
    co_await engine::NextFrame{};
  }
  if (gameLoseManager) gameLoseManager->UndoGameOverScreen();
}

// A negative result is logged but still returned, so callers must check for it.
int32_t BoardInput::GetOptimalIconToClear() const {
  const int32_t best = HandRules::OptimalIconToClear(_hand, TileLookupSettings::MaxTileVariation());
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
  _moves.Clear();
  if (gameLoseManager) gameLoseManager->ShowBottomButtons();
}

void BoardInput::SaveHand() {
  _handSaveDataBuffer.clear();
  for (const HandTile& t : _hand) {
    // A matched tile written here would come back unmatched, with no routine left to remove its
    // triple.
    if (!t.Matched) _handSaveDataBuffer.push_back({t.TileIconId, t.SortingOrder});
  }
  QIVSave::SaveJsonObject(HandSaveKey, _handSaveDataBuffer);
}

// Entry i counts the board tiles with icon i, and the list ends at the highest icon found: icons
// 0, 0 and 2 give {2, 0, 1}. Ids below zero or from below upwards are left out. A board must
// exist.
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
  if (_boardBuilder && _boardBuilder->HasBoard()) _moves.Load(_boardBuilder->Board());
  return true;
}

// Works because matched tiles leave in whole triples, so the board shows what the hand must hold.
// The order in which tiles were taken is not recovered; they are added by icon id.
void BoardInput::RebuildHandFromBoard() {
  ClearHandForGameReset();
  if (!_boardBuilder || !_boardBuilder->HasBoard()) return;
  const std::vector<int32_t> missing = HandRules::MissingPerIcon(BoardIconCounts(4097));
  for (size_t id = 0; id < missing.size(); ++id) {
    for (int32_t k = 0; k < missing[id]; ++k) {
      // The sorting order is asked for anew before each tile, so it takes account of those already
      // added.
      InitializeToHand({static_cast<int32_t>(id), GetNextSortingOrder(static_cast<int32_t>(id))});
    }
  }
  AdjustHandDisplay();
  // Stored at once, so the saved hand agrees with the board again.
  SaveHand();
}

// Adds one tile with no match search, sound or save. It is neither sorted nor positioned here, so
// callers finish with AdjustHandDisplay. Without a pool the entry is dropped.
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
  d->SetSortingLayer(HandSortingLayer);
  d->SetExposed(true);
}

}  // namespace game

namespace {
const engine::ProcessState::Registration kProcessStateReset{"BoardInput", engine::ResetStage::Game,
                                                           &game::BoardInput::Reset};
}  // namespace
