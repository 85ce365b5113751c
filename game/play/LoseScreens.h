#pragma once
// The lost state as the play controllers drive it; the game-lose manager above play implements it.
namespace game {

class LoseScreens {
 public:
  virtual ~LoseScreens() = default;
  virtual void SetGameOver() = 0;
  virtual void HideGameOverButtons() = 0;
  virtual void UndoGameOverScreen() = 0;
  virtual void ShowBottomButtons() = 0;
  // A new puzzle starts with the full continue allowance.
  virtual void ResetForNewPuzzle() = 0;
  // A rewarded continue is being watched: the lost state is not the player's to change meanwhile.
  virtual bool ContinueUnderWay() const { return false; }
  // The move that lost was taken back: the lost state, on whichever screen shows it, ends.
  virtual void TakeBackLoss() { UndoGameOverScreen(); }
};

}  // namespace game
