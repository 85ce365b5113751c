/*
 * Ties registration to the component's life: Awake registers, and whichever of OnDestroy and the
 * destructor runs first unregisters, with _registered stopping the other from doing it again.
 */
#include "game/palette/PaletteSetter.h"

#include "game/palette/PaletteManager.h"

namespace game {

PaletteSetter::~PaletteSetter() {
  if (_registered) PaletteManager::UnregisterPaletteSetter(this);
}

void PaletteSetter::Awake() {
  PaletteManager::RegisterPaletteSetter(this);
  _registered = true;
  if (PaletteManager::Exists()) Refresh();
}

void PaletteSetter::OnDestroy() {
  if (_registered) PaletteManager::UnregisterPaletteSetter(this);
  _registered = false;
}

void PaletteSetter::Refresh() { UpdatePalette(PaletteManager::CurrentPalette()); }

}  // namespace game
