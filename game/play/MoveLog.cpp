#include "game/play/MoveLog.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/Log.h"
#include "game/board/BoardTrie.h"
#include "sdk/saving/QIVSave.h"

namespace game {

using QIV::Saving::QIVSave;

void MoveLog::Record(const Entry& entry) {
  _entries.push_back(entry);
  // The stored text grows by the new entry only (the log is saved with every move).
  if (_text.empty()) _text = "[";
  if (_text.back() == ']') _text.pop_back();
  _ends.push_back(_text.size());
  if (_entries.size() > 1) _text += ',';
  AppendEntry(entry);
  _text += ']';
  QIVSave::SaveString(SAVE_KEY, _text);
}

void MoveLog::PopLast() {
  if (_entries.empty()) return;
  _entries.pop_back();
  _text.resize(_ends.back());
  _ends.pop_back();
  _text += ']';
  QIVSave::SaveString(SAVE_KEY, _text);
}

void MoveLog::Clear() {
  // A log already empty, and stored so, costs no write (every new level clears it).
  if (_entries.empty() && !QIVSave::KeyExists(SAVE_KEY)) return;
  _entries.clear();
  Save();
}

void MoveLog::AppendEntry(const Entry& e) {
  char number[16];
  auto put = [&](int32_t v) {
    const auto [end, ec] = std::to_chars(number, number + sizeof number, v);
    _text.append(number, end);
  };
  _text += '[';
  put(e.cell);
  _text += ',';
  put(e.key);
  if (e.triple) {
    _text += ',';
    put(e.matchedKeys[0]);
    _text += ',';
    put(e.matchedKeys[1]);
  }
  _text += ']';
}

void MoveLog::Save() {
  Rebuild();
  QIVSave::SaveString(SAVE_KEY, _text);
}

void MoveLog::Rebuild() {
  // Written by hand: a list of small numbers needs no JSON tree.
  _text = "[";
  _ends.clear();
  for (size_t i = 0; i < _entries.size(); ++i) {
    _ends.push_back(_text.size());
    if (i) _text += ',';
    AppendEntry(_entries[i]);
  }
  _text += ']';
}

bool MoveLog::Load(const BoardTrie& board) {
  _entries.clear();
  Rebuild();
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
      Rebuild();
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
  Rebuild();
  return true;
}

}  // namespace game
