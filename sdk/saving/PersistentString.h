#pragma once
// A std::string bound to one save key (QIVSave::LoadString / SaveString).
#include "sdk/saving/PersistentType.h"

namespace QIV::Saving {

class PersistentString final : public PersistentType<std::string> {
 public:
  explicit PersistentString(std::string saveKey, std::string defaultValue = std::string());
  std::string SavedValue() const override;
  bool SaveValue(const std::string& value) override;
};

}  // namespace QIV::Saving
