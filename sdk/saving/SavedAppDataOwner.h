#pragma once
// Gives an SDK helper SaveData() and LoadData() for its record. The helper derives from
// SavedAppDataOwner<Helper> and provides:
//   static constexpr const char* CLASS_NAME = "QIVAnalytics";   // key "SavedAppData-QIVAnalytics"
//   PersistentData Data;                                          // a SaveRecord (RecordField.h)
//   static bool IsInitialized();                                  // its static _isInitialized
#include "sdk/saving/SavedAppData.h"

namespace QIV::Saving {

template <class Helper>
class SavedAppDataOwner {
 public:
  bool SaveData() const { return SavedAppData::Save(Helper::CLASS_NAME, Self().Data); }
  // Merges the stored record into Data unless the helper is already initialised.
  void LoadData() { SavedAppData::Load(Helper::CLASS_NAME, Self().Data, Helper::IsInitialized()); }

 protected:
  SavedAppDataOwner() = default;

 private:
  Helper& Self() { return static_cast<Helper&>(*this); }
  const Helper& Self() const { return static_cast<const Helper&>(*this); }
};

}  // namespace QIV::Saving
