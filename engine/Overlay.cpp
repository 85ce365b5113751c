#include "engine/Overlay.h"

#include "engine/GameObject.h"

namespace engine {

void Overlay::Show() {
  ScreenStack::Shared().Push({this, screenName, tags, blocksPlay, &gameObject()});
  gameObject().SetActive(true);
}

void Overlay::Hide() {
  ScreenStack::Shared().Remove(this);
  gameObject().SetActive(false);
}

void Overlay::SetVisible(bool visible) { gameObject().SetActive(visible); }

}  // namespace engine
