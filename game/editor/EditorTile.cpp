/*
 * Keeps a cell's state and its sprite in step; without a renderer only the state changes.
 */
#include "game/editor/EditorTile.h"

namespace game {

void EditorTile::SetActive(bool isActive) {
  _isActive = isActive;
  if (sr) sr->sprite = isActive ? enabledSpr : disabledSpr;
}

}  // namespace game
