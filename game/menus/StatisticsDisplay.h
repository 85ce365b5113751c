#pragma once
// The statistics screen over the board: the player's record as rows of a label and a figure,
// written afresh each time it opens. An overlay of the menu flow like settings and the collection.
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Overlay.h"
#include "engine/TextRenderer.h"

namespace game {

class StatisticsDisplay : public engine::Component {
 public:
  struct Row {
    std::string label, value;
    bool operator==(const Row&) const = default;
  };
  // The figures as they stand, from the record and from what the game already stores.
  static std::vector<Row> Rows();
  // "1:02:03" for an hour and more, else "2:03".
  static std::string Duration(int64_t seconds);

  engine::Overlay* screen = nullptr;
  engine::GameObject* root = nullptr;
  std::vector<engine::TextRenderer*> labels, values;  // one pair per row, top to bottom

  StatisticsDisplay() { SetReceivesFrameCalls(false); }
  bool IsOpen() const { return _open; }
  void Open();
  void Close();

 protected:
  void OnDestroy() override;

 private:
  void Refresh();
  bool _open = false;
};

}  // namespace game
