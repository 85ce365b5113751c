#pragma once
// The fill record bound to its save key: every read of Value loads it (a missing or unreadable
// record is the empty default; lists longer than their window of 20 games, or counts below zero,
// from a hand edit or an older build, are trimmed to it), every write saves it.
#include <string>

#include "sdk/helpers/AdFillData.h"

namespace QIV::Helpers {

class PersistentAdFillData {
 public:
  explicit PersistentAdFillData(std::string saveKey) : SaveKey(std::move(saveKey)) {}
  const std::string SaveKey;

  AdFillData Value() const;
  bool SetValue(const AdFillData& value) const;
};

}  // namespace QIV::Helpers
