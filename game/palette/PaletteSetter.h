#pragma once
// Base of the palette-setter components: registers with the palette manager at creation, takes
// the current palette at once when a manager exists, and unregisters when it leaves. Subclasses
// only say what a palette does to them.
#include "engine/Component.h"
#include "game/palette/IPaletteSetter.h"

namespace game {

class PaletteSetter : public engine::Component, public IPaletteSetter {
 public:
  PaletteSetter() { SetReceivesFrameCalls(false); }
  ~PaletteSetter() override;
  // Re-applies the current palette (after a configured field changed).
  void Refresh();

 protected:
  void Awake() override;
  // Again at the first frame: builders configure a setter's fields after adding it.
  void Start() override { Refresh(); }
  void OnDestroy() override;

 private:
  bool _registered = false;
};

}  // namespace game
