#pragma once
// Who writes the board and the hand after they change. The play controllers call it; the save
// manager above them implements it, so play never reaches up into saving.
namespace game {

class GameStateSaver {
 public:
  virtual ~GameStateSaver() = default;
  virtual void SaveGameState() = 0;
};

}  // namespace game
