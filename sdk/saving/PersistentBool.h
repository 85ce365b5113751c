#pragma once
// A bool bound to one save key (QIVSave::LoadBool / SaveBool).
#include "sdk/saving/PersistentType.h"

namespace QIV::Saving {

class PersistentBool final : public PersistentType<bool> {
 public:
  explicit PersistentBool(std::string saveKey, bool defaultValue = false);
  bool SavedValue() const override;
  bool SaveValue(const bool& value) override;
};

}  // namespace QIV::Saving
