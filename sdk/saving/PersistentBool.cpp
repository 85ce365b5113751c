/*
 * Connects a cached bool to QIVSave, loading it once during construction.
 */
#include "sdk/saving/PersistentBool.h"

#include "sdk/saving/QIVSave.h"

namespace QIV::Saving {

PersistentBool::PersistentBool(std::string saveKey, bool defaultValue)
    : PersistentType(std::move(saveKey), std::move(defaultValue)) {
  FillCache();
}

bool PersistentBool::SavedValue() const { return QIVSave::LoadBool(SaveKey(), DefaultValue()); }
// Writes to the store only; the cached value changes through SetValue.
bool PersistentBool::SaveValue(const bool& value) { return QIVSave::SaveBool(SaveKey(), value); }

}  // namespace QIV::Saving
