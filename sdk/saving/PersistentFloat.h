#pragma once
// A float bound to one save key (QIVSave::LoadFloat / SaveFloat).
#include "sdk/saving/PersistentType.h"

namespace QIV::Saving {

class PersistentFloat final : public PersistentType<float> {
 public:
  explicit PersistentFloat(std::string saveKey, float defaultValue = 0.0f);
  float SavedValue() const override;
  bool SaveValue(const float& value) override;
};

}  // namespace QIV::Saving
