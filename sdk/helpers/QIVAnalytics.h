#pragma once
// The one door through which the game reports events. Until the analytics services are wired the
// events are only logged at debug level and counted; once-per-install events are remembered in
// the save store so they stay once-per-install.
#include <map>
#include <string>

namespace QIV::Helpers {

class QIVAnalytics {
 public:
  struct PersistentData {
    std::string qivTestTag;  // comma-framed test segments, e.g. ",tu01,ad01,"
  };

  static QIVAnalytics& Shared();
  static void ResetForTesting();

  PersistentData Data;
  void SendEvent(const std::string& name);
  void SendEventOnce(const std::string& name);
  int SentCount(const std::string& name) const;
  bool TestTagContains(const std::string& framedSegment) const {
    return Data.qivTestTag.find(framedSegment) != std::string::npos;
  }

 private:
  std::map<std::string, int> _sent;
  std::map<std::string, bool> _onceKnown;  // once-per-install markers already looked up
};

}  // namespace QIV::Helpers
