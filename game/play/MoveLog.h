#pragma once
// The moves of the level in play, newest last, each with what taking it back needs: the board cell
// of the tile taken (its icon stays in the board's node), the order key it got in the hand, and,
// when it completed a triple, the order keys of the two hand tiles it matched. The hand before a
// move is the hand after it without the tile taken (keys of the other tiles never change), plus
// those two; so undoing the newest move, then the one before, walks back exactly.
//
// Stored under "KM_MoveLog" as a JSON array of arrays of numbers, [cell, key] or
// [cell, key, key1, key2], cell being the board's linear index. Written in the same commit as the
// move it records; emptied by a new level, a retry and a continue (whose pulled tiles are no
// move). A stored log that does not fit the restored board is dropped, with one log line.
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/BoardPosition.h"

namespace game {

class BoardTrie;

class MoveLog {
 public:
  static constexpr const char* SAVE_KEY = "KM_MoveLog";

  struct Entry {
    int32_t cell = 0;  // linear index of the tile taken
    int32_t key = 0;   // its order key in the hand
    bool triple = false;
    int32_t matchedKeys[2] = {0, 0};  // the two hand tiles it matched, when triple
  };

  bool Empty() const { return _entries.empty(); }
  size_t Size() const { return _entries.size(); }
  const Entry& Last() const { return _entries.back(); }
  const std::vector<Entry>& Entries() const { return _entries; }

  // Each saves the log at once (the caller holds the move's transaction).
  void Record(const Entry& entry);
  void PopLast();
  void Clear();

  // Reads the stored log; entries naming a cell outside the board, a cell that still holds a tile
  // or one named twice drop the whole log (false, logged). Nothing stored: empty, true.
  bool Load(const BoardTrie& board);
  void Save();

 private:
  void Rebuild();
  void AppendEntry(const Entry& e);

  std::vector<Entry> _entries;
  std::string _text;          // the stored text of _entries
  std::vector<size_t> _ends;  // _text's length before each entry (its comma included)
};

}  // namespace game
