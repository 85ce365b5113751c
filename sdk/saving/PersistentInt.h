#pragma once
// A 32-bit int bound to one save key (QIVSave::LoadInt / SaveInt).
#include <cstdint>
#include "sdk/saving/PersistentType.h"

namespace QIV::Saving {

class PersistentInt : public PersistentType<int32_t> {
 public:
  explicit PersistentInt(std::string saveKey, int32_t defaultValue = 0);
  int32_t SavedValue() const override;
  bool SaveValue(const int32_t& value) override;
};

}  // namespace QIV::Saving
