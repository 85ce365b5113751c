#pragma once
// The one object through which the SDK asks the game for everything game-specific. The game
// registers its implementation once at start-up; until then the SDK runs on the defaults here.
#include <string>

#include "sdk/helpers/EventParams.h"

namespace QIV::Helpers {

class QIVUniquesBridge {
 public:
  virtual ~QIVUniquesBridge() = default;

  // Extra parameters of every analytics event (replacing common ones of the same name).
  virtual EventParams UniqueAnalyticsEventParams() { return {}; }
  // Extra user properties sent with every attribution event.
  virtual EventParams UniqueAFUserProperties() { return {}; }
  // Builds the test tag from the groups; true only when the tag changed.
  virtual bool SetQIVTestTag() { return false; }

  static QIVUniquesBridge* Shared() { return _shared; }
  // Registers the game's hooks; a second registration is refused with a warning.
  static void Init(QIVUniquesBridge* uniques);
  static void Reset() { _shared = nullptr; }

 protected:
  virtual void FinishInit() {}

 private:
  static inline QIVUniquesBridge* _shared = nullptr;
};

}  // namespace QIV::Helpers
