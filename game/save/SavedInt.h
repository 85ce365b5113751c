#pragma once
// The game's own persistent counter: one save key, read once when created, written at every
// assignment (also when unchanged). Value() never touches the store. The SDK's int holder
// already does exactly that; the game names its own so its classes do not depend on SDK types.
#include <cstdint>
#include <string>

#include "sdk/saving/PersistentInt.h"

namespace game {

class SavedInt final : public QIV::Saving::PersistentInt {
 public:
  SavedInt(std::string saveKey, int32_t defaultValue) : PersistentInt(std::move(saveKey), defaultValue) {}
  // Reads the store again: for a key written behind this holder's back (a board put back).
  void Reload() { FillCache(); }
};

}  // namespace game
