#include "game/play/MoveLog.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "game/board/BoardTrie.h"
#include "sdk/saving/QIVSave.h"

namespace game {

using QIV::Saving::QIVSave;

void MoveLog::Record(const Entry& entry) {
  _entries.push_back(entry);
  Save();
}

void MoveLog::PopLast() {
  if (_entries.empty()) return;
  _entries.pop_back();
  Save();
}

void MoveLog::Clear() {
  // A log already empty, and stored so, costs no write (every new level clears it).
  if (_entries.empty() && !QIVSave::KeyExists(SAVE_KEY)) return;
  _entries.clear();
  Save();
}

void MoveLog::Save() const {
  // Written by hand: it is saved with every move, and a list of small numbers needs no JSON tree.
  std::string text = "[";
  for (size_t i = 0; i < _entries.size(); ++i) {
    const Entry& e = _entries[i];
    if (i) text += ',';
    text += '[';
    text += std::to_string(e.cell);
    text += ',';
    text += std::to_string(e.key);
    if (e.triple) {
      text += ',';
      text += std::to_string(e.matchedKeys[0]);
      text += ',';
      text += std::to_string(e.matchedKeys[1]);
    }
    text += ']';
  }
  text += ']';
  QIVSave::SaveString(SAVE_KEY, text);
}

bool MoveLog::Load(const BoardTrie& board) {
  _entries.clear();
  if (!QIVSave::KeyExists(SAVE_KEY)) return true;
  const std::vector<std::vector<int32_t>> unreadable{{-1}};
  const auto stored = QIVSave::LoadJsonObject<std::vector<std::vector<int32_t>>>(SAVE_KEY, unreadable);
  const auto cells = static_cast<int32_t>(board.AllNodes().size());
  std::vector<bool> seen(board.AllNodes().size(), false);
  for (const std::vector<int32_t>& row : stored) {
    const bool shaped = row.size() == 2 || row.size() == 4;
    const bool fits = shaped && row[0] >= 0 && row[0] < cells && !board.AllNodes()[static_cast<size_t>(row[0])].HasTile &&
                      !seen[static_cast<size_t>(row[0])];
    if (!fits) {
      engine::Log::Error("MoveLog", "the saved move log does not fit the saved board; dropped it (nothing to undo)");
      _entries.clear();
      return false;
    }
    seen[static_cast<size_t>(row[0])] = true;
    Entry e;
    e.cell = row[0];
    e.key = row[1];
    e.triple = row.size() == 4;
    if (e.triple) {
      e.matchedKeys[0] = row[2];
      e.matchedKeys[1] = row[3];
    }
    _entries.push_back(e);
  }
  return true;
}

}  // namespace game
