#pragma once
// Restores the game when the play scene starts: the board, then (only with a restored board) the
// hand, then the lost state of a full hand, then the menus. Runs after the board builder's
// first-frame step.
#include "engine/Component.h"
#include "game/play/GameStateSaver.h"

namespace game {

class BoardBuilder;
class BoardInput;
class MenuManager;

class SaveManager : public engine::Component, public GameStateSaver {
 public:
  // Acts on calls and its first frame only.
  SaveManager() { SetReceivesFrameCalls(false); }
  BoardBuilder* boardBuilder = nullptr;
  BoardInput* boardInput = nullptr;
  MenuManager* menuManager = nullptr;
  int ExecutionOrder() const override { return -40; }

  void LoadGameState();
  void SaveGameState() override;
  void LoadMenuState();

 protected:
  void Start() override;
};

}  // namespace game
