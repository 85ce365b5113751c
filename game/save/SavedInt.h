#pragma once
// The game's own persistent counter: one save key, read once when created, written at every
// assignment (also when unchanged). Value() never touches the store.
#include <cstdint>
#include <string>

namespace game {

class SavedInt {
 public:
  SavedInt(std::string saveKey, int32_t defaultValue);

  int32_t Value() const { return _value; }
  // False when the write did not reach storage; the new value is kept in memory either way.
  bool SetValue(int32_t value);
  const std::string& SaveKey() const { return _saveKey; }

 private:
  std::string _saveKey;
  int32_t _value;
};

}  // namespace game
