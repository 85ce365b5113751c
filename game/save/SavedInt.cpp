/*
 * Reads an integer from the save store when constructed and writes it back on each SetValue,
 * returning the store's answer.
 */
#include "game/save/SavedInt.h"

#include "sdk/saving/QIVSave.h"

namespace game {

SavedInt::SavedInt(std::string saveKey, int32_t defaultValue)
    : _saveKey(std::move(saveKey)), _value(QIV::Saving::QIVSave::LoadInt(_saveKey, defaultValue)) {}

bool SavedInt::SetValue(int32_t value) {
  _value = value;
  return QIV::Saving::QIVSave::SaveInt(_saveKey, value);
}

}  // namespace game
