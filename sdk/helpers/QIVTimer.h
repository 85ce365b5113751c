#pragma once
// A whole-second counter kept in the save store: the fraction lives in memory, every completed
// second is one store write.
#include <string>

#include "sdk/saving/PersistentInt.h"

namespace QIV::Helpers {

class QIVTimer {
 public:
  explicit QIVTimer(const std::string& saveKey);
  int Time() const;
  float PreciseTime() const;
  void Tick(float deltaTime);
  void ResetTimer();

 private:
  Saving::PersistentInt _intTime;
  float _floatTime = 0;
};

}  // namespace QIV::Helpers
