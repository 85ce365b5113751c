/*
 * Uncovers the display, then hands it the wrapped entry, on each update.
 */
#include "game/catalogue/TileLookupHelper.h"

namespace game {

void TileLookupHelper::Update() {
  if (!tileDisplay || !settings) return;
  tileDisplay->SetExposed(true);
  tileDisplay->SetData(settings->GetAtIndex(index), 0);
}

}  // namespace game
