#pragma once
// Every connected game controller, through SDL's game-controller interface: opened at start and
// when plugged in, closed when pulled out. Their buttons and the left stick reach the game as
// PadButtons (and so as the keys they stand for); nothing else of SDL leaves this class.
#include <vector>

#include "engine/Input.h"
#include "engine/StickArrows.h"

union SDL_Event;

namespace engine {

class SdlControllers {
 public:
  SdlControllers() = default;
  ~SdlControllers();
  SdlControllers(const SdlControllers&) = delete;
  SdlControllers& operator=(const SdlControllers&) = delete;

  // Starts SDL's controller subsystem; false (logged once) when it cannot, and the game goes on
  // without controllers.
  bool Start();
  // A controller event turned into input; false for any other event.
  bool Handle(const SDL_Event& e, Input& input);
  // Handles the controller events waiting in SDL's queue, for code without a window's event loop
  // (test drivers); a window's loop hands its events to Handle instead. Other events stay queued.
  void PollEvents(Input& input);
  size_t Connected() const { return _open.size(); }

 private:
  void Open(int deviceIndex);
  void Close(int instanceId);
  struct Pad {
    void* controller = nullptr;
    int instance = -1;
    StickArrows stick;
  };
  std::vector<Pad> _open;
  bool _started = false;
};

}  // namespace engine
