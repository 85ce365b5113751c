#pragma once
// Icons every player owns from the first start. Keys are unlock-key stems (spaces already written
// as "_"), because they are prefixed as they stand.
#include <string>
#include <vector>

namespace game {

struct BaseUnlockSettings {
  std::vector<std::string> baseUnlockKeys;
  std::string tag;
};

}  // namespace game
