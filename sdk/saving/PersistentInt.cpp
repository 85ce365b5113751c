/*
 * Connects a cached 32-bit int to QIVSave.
 */
#include "sdk/saving/PersistentInt.h"

#include "sdk/saving/QIVSave.h"

namespace QIV::Saving {

PersistentInt::PersistentInt(std::string saveKey, int32_t defaultValue)
    : PersistentType(std::move(saveKey), std::move(defaultValue)) {
  // In a subclass this still calls PersistentInt::SavedValue, because a derived override is not
  // active yet.
  FillCache();
}

int32_t PersistentInt::SavedValue() const { return QIVSave::LoadInt(SaveKey(), DefaultValue()); }
bool PersistentInt::SaveValue(const int32_t& value) { return QIVSave::SaveInt(SaveKey(), value); }

}  // namespace QIV::Saving
