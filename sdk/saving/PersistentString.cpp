/*
 * Connects a cached string to QIVSave, loading it when the object is built.
 */
#include "sdk/saving/PersistentString.h"

#include "sdk/saving/QIVSave.h"

namespace QIV::Saving {

PersistentString::PersistentString(std::string saveKey, std::string defaultValue)
    : PersistentType(std::move(saveKey), std::move(defaultValue)) {
  FillCache();
}

// Goes to QIVSave on each call, whereas Value() returns the cached string by reference.
std::string PersistentString::SavedValue() const { return QIVSave::LoadString(SaveKey(), DefaultValue()); }
bool PersistentString::SaveValue(const std::string& value) { return QIVSave::SaveString(SaveKey(), value); }

}  // namespace QIV::Saving
