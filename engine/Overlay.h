#pragma once
// A screen over the play field (an overlay): its object (and what hangs under it) is shown while the screen is
// on the ScreenStack. Showing puts it on top; hiding takes it off. A screen may also stay on the
// stack with its object hidden (a state that still blocks play while its buttons are away).
#include <cstdint>
#include <functional>
#include <string>

#include <vector>

#include "engine/Component.h"
#include "engine/LayoutReporter.h"
#include "engine/Math.h"
#include "engine/ScreenStack.h"

namespace engine {

class Overlay : public Component, public LayoutReporter {
 public:
  Overlay() { SetReceivesFrameCalls(false); }
  std::string screenName;
  uint32_t tags = 0;
  bool blocksPlay = true;
  // The area it covers, centred on its object, in world units; zero: the whole view.
  Vec2 coverSize{0, 0};
  // Objects outside it that still take presses while it is the top screen.
  std::vector<const GameObject*> passThrough;
  // The back key's action while it is the top screen (see ScreenStack::Entry::back).
  std::function<void()> back;

  void Show();
  void Hide();
  // The object's visibility only; the stack is untouched.
  void SetVisible(bool visible);
  bool Shown() const { return ScreenStack::Shared().Contains(this); }
  // A "screen" line for test drivers; enabled while it is the top screen (the one a press reaches).
  void ReportLayout(std::vector<LayoutItem>& out) const override;

 protected:
  void OnDestroy() override { ScreenStack::Shared().Remove(this); }
};

}  // namespace engine
