#include "game/powerups/PowerUps.h"

#include "engine/Translate.h"
#include <charconv>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RandomSource.h"
#include "engine/ScreenStack.h"
#include "engine/Time.h"
#include "game/board/BoardTrie.h"
#include "game/display/TileDisplay.h"
#include "game/input/GameButton.h"
#include "game/lose/GameLoseManager.h"
#include "game/palette/PaletteSetterSR.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/rules/HandRules.h"
#include "game/rules/LevelRules.h"
#include "game/solver/DealSolver.h"
#include "game/solver/SolverBoard.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/services/SdkServices.h"

namespace game {

using QIV::Helpers::QIVAdHelper;
using QIV::Helpers::QIVAnalytics;
using QIV::Helpers::RewardedResult;
using QIV::Saving::QIVSave;

namespace {
size_t At(PowerUp p) { return static_cast<size_t>(p); }
constexpr PowerUp kAll[] = {PowerUp::Undo, PowerUp::Shuffle, PowerUp::Hint};

std::vector<int32_t> UnmatchedIcons(const BoardInput& input) {
  std::vector<int32_t> icons;
  for (const HandTile& t : input.Hand()) {
    if (!t.Matched) icons.push_back(t.TileIconId);
  }
  return icons;
}
}  // namespace

const char* PowerUps::Name(PowerUp p) {
  switch (p) {
    case PowerUp::Undo: return "undo";
    case PowerUp::Shuffle: return "shuffle";
    case PowerUp::Hint: return "hint";
  }
  return "qiv_null";
}

const char* PowerUps::SaveKey(PowerUp p) {
  switch (p) {
    case PowerUp::Undo: return "KM_UndosLeft";
    case PowerUp::Shuffle: return "KM_ShufflesLeft";
    case PowerUp::Hint: return "KM_HintsLeft";
  }
  return "";
}

const char* PowerUps::RemoteKey(PowerUp p) {
  switch (p) {
    case PowerUp::Undo: return "powerup_undos_per_level";
    case PowerUp::Shuffle: return "powerup_shuffles_per_level";
    case PowerUp::Hint: return "powerup_hints_per_level";
  }
  return "";
}

int32_t PowerUps::DefaultAllowance(PowerUp p) {
  switch (p) {
    case PowerUp::Undo: return 3;
    case PowerUp::Shuffle: return 1;
    case PowerUp::Hint: return 2;
  }
  return 0;
}

int32_t PowerUps::AllowancePerLevel(PowerUp p) {
  const QIV::Services::RemoteConfigService* rc = QIV::Services::SdkServices::RemoteConfig();
  const std::string text = rc ? rc->GetString(RemoteKey(p)) : std::string();
  if (text.empty()) return DefaultAllowance(p);
  int32_t v = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v > MaxAllowance) {
    engine::Log::Warning("PowerUps", std::string("remote value ") + RemoteKey(p) + " \"" + text +
                                         "\" is not a whole number 0..99; using " +
                                         std::to_string(DefaultAllowance(p)));
    return DefaultAllowance(p);
  }
  return v;
}

void PowerUps::Start() {
  for (const PowerUp p : kAll) {
    auto saved = std::make_unique<SavedInt>(SaveKey(p), AllowancePerLevel(p));
    // A hand-edited count is held to the range a level can give.
    if (saved->Value() < 0 || saved->Value() > MaxAllowance) {
      engine::Log::Warning("PowerUps", std::string(SaveKey(p)) + " holds " + std::to_string(saved->Value()) +
                                           "; reading it as " + std::to_string(AllowancePerLevel(p)));
      saved->SetValue(AllowancePerLevel(p));
    }
    _left[At(p)] = std::move(saved);
  }
  for (const PowerUp p : kAll) {
    if (GameButton* b = buttons[At(p)]) b->pressButton = [this, p] { Press(p); };
  }
  for (GameButton* b : lostUndoButtons) {
    if (b) b->pressButton = [this] { Press(PowerUp::Undo); };
  }
  if (message) message->gameObject().SetActive(false);
  Refresh();
}

void PowerUps::RefillForNewLevel() {
  for (const PowerUp p : kAll) {
    if (_left[At(p)] && _left[At(p)]->Value() != AllowancePerLevel(p)) _left[At(p)]->SetValue(AllowancePerLevel(p));
  }
}

void PowerUps::ReloadAllowances() {
  for (auto& left : _left) {
    if (left) left->Reload();
  }
  Refresh();
}

int32_t PowerUps::Left(PowerUp p) const { return _left[At(p)] ? _left[At(p)]->Value() : DefaultAllowance(p); }

bool PowerUps::winnableShuffles() const { return boardBuilder && boardBuilder->WinnableDealsWanted(); }

bool PowerUps::Possible(PowerUp p) const {
  if (!boardBuilder || !boardInput || !boardBuilder->HasBoard()) return false;
  if (p == PowerUp::Undo) return boardInput->CanUndo() == BoardInput::UndoRefusal::None;
  if (engine::ScreenStack::Shared().BlocksPlay() || HandRules::IsLost(boardInput->Hand())) return false;
  const BoardTrie& board = boardBuilder->Board();
  if (board.BoardEmpty()) return false;
  // Once a hint found that nothing wins, there is nothing more to hint until the position changes.
  if (p == PowerUp::Hint) return !_noWinKnown || PositionKey() != _noWinKey;
  // A shuffle needs two icons on the board to change anything.
  int32_t first = -1;
  for (const BoardTrieNode& n : board.AllNodes()) {
    if (!n.HasTile) continue;
    if (first < 0) first = n.TileIconId;
    if (n.TileIconId != first) return true;
  }
  return false;
}

bool PowerUps::AdReady() const {
  QIVAdHelper* ads = QIVAdHelper::Shared();
  return ads && ads->IsRewardedReady(GameLoseManager::ContinueRewardedAdID());
}

bool PowerUps::CanAct(PowerUp p) const {
  if (_watching || !Possible(p)) return false;
  return Left(p) > 0 || AdReady();
}

void PowerUps::Press(PowerUp p) {
  if (!CanAct(p)) return;
  if (Left(p) > 0) {
    Use(p);
    return;
  }
  StartRoutine(WatchForMore(p));
}

engine::Routine PowerUps::WatchForMore(PowerUp p) {
  _watching = true;
  Refresh();
  co_await QIVAdHelper::WatchRewarded(GameLoseManager::ContinueRewardedAdID(), _adResult);
  _watching = false;
  if (_adResult == RewardedResult::Rewarded) {
    QIVSave::Transaction commit;  // the granted one and its use land together
    _left[At(p)]->SetValue(std::min(MaxAllowance, Left(p) + 1));
    Use(p, true);
  } else {
    Report(p, _adResult == RewardedResult::Closed ? "AdClosed" : "AdFailed", false);
  }
  Refresh();
}

bool PowerUps::Use(PowerUp p, bool rewarded) {
  if (!Possible(p) || Left(p) <= 0) return false;
  QIVSave::Transaction commit;
  bool acted = false;
  std::string outcome;
  switch (p) {
    case PowerUp::Undo: acted = Undo(); break;
    case PowerUp::Shuffle: acted = Shuffle(); break;
    case PowerUp::Hint:
      acted = Hint();
      outcome = _lastHint.kind == HintSearch::Kind::BestGuess       ? "Guess"
                : _lastHint.kind == HintSearch::Kind::NoWinningMove ? "NoWin"
                                                                     : "";
      break;
  }
  if (acted) Spend(p);
  // A hint that finds no winning move says so, and is an event too; a refused use is none.
  if (acted || (p == PowerUp::Hint && _lastHint.kind == HintSearch::Kind::NoWinningMove)) Report(p, outcome, rewarded);
  Refresh();
  return acted;
}

void PowerUps::Spend(PowerUp p) {
  if (_left[At(p)] && _left[At(p)]->Value() > 0) _left[At(p)]->SetValue(_left[At(p)]->Value() - 1);
}

std::string PowerUps::EventName(PowerUp p, const std::string& outcome, bool rewarded) {
  // The common parameters fill an event's allowance, so what a use did is in its name; the level
  // is the common "cCurrentLevel".
  std::string name = "cPowerUp";
  name += p == PowerUp::Undo ? "Undo" : p == PowerUp::Shuffle ? "Shuffle" : "Hint";
  name += outcome;
  if (rewarded) name += "Rewarded";
  return name;
}

void PowerUps::Report(PowerUp p, const std::string& outcome, bool rewarded) const {
  QIVAnalytics::Shared().SendEvent(EventName(p, outcome, rewarded));
}

uint64_t PowerUps::PositionKey() const {
  // The board's tiles with their icons, and the hand's icons: what a hint's answer depends on.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  const auto& nodes = boardBuilder->Board().AllNodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].HasTile) mix(i << 16 | static_cast<uint64_t>(static_cast<uint16_t>(nodes[i].TileIconId)));
  }
  for (const HandTile& t : boardInput->Hand()) {
    if (!t.Matched) mix(0xFFFF0000ull | static_cast<uint64_t>(static_cast<uint16_t>(t.TileIconId)));
  }
  return h;
}

bool PowerUps::Undo() { return boardInput->UndoLastMove() == BoardInput::UndoRefusal::None; }

bool PowerUps::Hint() {
  // Made on the first hint: its table is memory a player who never asks for one does not pay.
  if (!_hints) _hints = std::make_unique<HintSearch>();
  _lastHint = _hints->Find(boardBuilder->Board(), UnmatchedIcons(*boardInput));
  if (_lastHint.kind == HintSearch::Kind::NoWinningMove) {
    _noWinKnown = true;
    _noWinKey = PositionKey();
    // Nothing to point at: said on screen, and the hint is not spent.
    ShowMessage(engine::tr(NoWinningMoveText));
    return false;
  }
  if (_lastHint.kind == HintSearch::Kind::NothingFree) return false;
  for (const BoardBuilder::Entry& e : boardBuilder->BoardDisplay()) {
    if (e.first != _lastHint.position || !e.second.Display) continue;
    if (_wiggling) _wiggling->localRotation = 0;
    StopRoutine(_wiggle);
    _wiggling = &e.second.Display->transform();
    _wiggle = StartRoutine(Wiggle(_wiggling));
  }
  return true;
}

engine::Routine PowerUps::Wiggle(engine::Transform* t) {
  // A turn back and forth: the same in every palette, and it leaves the tile where it was.
  float elapsed = 0;
  const engine::Transform* onBoard = t->parent();
  while (elapsed < HintSeconds) {
    // Taken meanwhile: its flight into the hand turns it upright.
    if (t->parent() != onBoard) {
      _wiggling = nullptr;
      co_return;
    }
    t->localRotation = 12.0f * std::sin(elapsed * 25.0f) * (1.0f - elapsed / HintSeconds);
    co_await engine::NextFrame{};
    elapsed += time().deltaTime();
  }
  t->localRotation = 0;
  _wiggling = nullptr;
}

bool PowerUps::Shuffle() {
  BoardTrie& board = boardBuilder->Board();
  const std::vector<int32_t> hand = UnmatchedIcons(*boardInput);
  const BoardTrie before = board;
  BoardTrie first = board;
  LevelRules::ShuffleIcons(first, engine::SharedRandom());
  board = first;
  if (winnableShuffles()) {
    // The board builder's rule: deal again until the solver proves the position winnable, at most
    // MAX_DEALS deals of DEAL_SEARCH_STATES states each; the first deal stands when none is.
    DealSolver solver(size_t{1} << 16);
    SolveLimits limits;
    limits.maxNodes = BoardBuilder::DEAL_SEARCH_STATES;
    int32_t deals = 1;
    for (;; ++deals) {
      if (solver.Solve(SolverBoard::FromBoard(board, hand), limits).answer == SolveAnswer::Winnable) break;
      if (deals == BoardBuilder::MAX_DEALS) {
        board = first;
        engine::Log::Warning("PowerUps", "no winnable shuffle proven in " + std::to_string(deals) +
                                             " deals; the first one stands");
        break;
      }
      board = before;
      LevelRules::ShuffleIcons(board, engine::SharedRandom());
    }
  }
  ++_shuffles;
  boardBuilder->ShowDealtIcons();
  boardBuilder->SavePuzzle();
  return true;
}

void PowerUps::ShowMessage(const std::string& text) {
  if (!message) return;
  message->text = text;
  message->gameObject().SetActive(true);
  StopRoutine(_messageTimer);
  _messageTimer = StartRoutine(HideMessage());
}

engine::Routine PowerUps::HideMessage() {
  co_await engine::WaitSeconds{MessageSeconds};
  if (message) message->gameObject().SetActive(false);
}

void PowerUps::Update() { Refresh(); }

void PowerUps::Refresh() {
  const bool ready = AdReady();
  for (const PowerUp p : kAll) {
    const size_t i = At(p);
    const bool live = !_watching && Possible(p) && (Left(p) > 0 || ready);
    if (GameButton* b = buttons[i]) b->IsActive = live;
    if (PaletteSetterSR* disc = discs[i]) {
      const PaletteColor want = live ? PaletteColor::Primary : PaletteColor::NeutralGray;
      if (disc->paletteColor != want) disc->SetPaletteColor(want);
    }
    // The count, or "AD" where an ad would grant one more; no badge when neither.
    const int32_t left = Left(p);
    const std::string badge = left > 0 ? std::to_string(left) : (ready ? "AD" : "");
    if (engine::TextRenderer* t = badges[i]; t && t->text != badge) t->text = badge;
    if (engine::GameObject* o = badgeObjects[i]; o && o->activeSelf() != !badge.empty()) o->SetActive(!badge.empty());
  }
  const bool undoLive = CanAct(PowerUp::Undo);
  for (GameButton* b : lostUndoButtons) {
    if (!b) continue;
    b->IsActive = undoLive;
    if (b->gameObject().activeSelf() != undoLive) b->gameObject().SetActive(undoLive);
  }
}

}  // namespace game
