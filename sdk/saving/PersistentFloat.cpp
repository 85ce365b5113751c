/*
 * Connects a cached float to QIVSave under one key, with a default for failed loads.
 */
#include "sdk/saving/PersistentFloat.h"

#include "sdk/saving/QIVSave.h"

namespace QIV::Saving {

PersistentFloat::PersistentFloat(std::string saveKey, float defaultValue)
    : PersistentType(std::move(saveKey), std::move(defaultValue)) {
  // Replaces the default that the base constructor put in the cache.
  FillCache();
}

float PersistentFloat::SavedValue() const { return QIVSave::LoadFloat(SaveKey(), DefaultValue()); }
bool PersistentFloat::SaveValue(const float& value) { return QIVSave::SaveFloat(SaveKey(), value); }

}  // namespace QIV::Saving
