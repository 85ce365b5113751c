#pragma once
// How the local consent platform behaves, for tests and trials (--consent): the consent status it
// reports, whether a form is available, how many of the first consent-information updates and
// form loads fail, and how many frames each answer takes.
//   "status=auto|unknown|not-required|required|obtained,form=yes|no,update-fails=N,load-fails=N,latency=N"
// Any subset, in any order. "auto" (the default) reports obtained once a TC string is stored and
// required before.
#include <string>

namespace QIV::Services {

struct ConsentPlatformSettings {
  enum class Status { Auto, Unknown, NotRequired, Required, Obtained };
  static constexpr int MAX_FAILS = 100;
  static constexpr int MAX_LATENCY_FRAMES = 3600;

  Status status = Status::Auto;
  bool formAvailable = true;
  int updateFailures = 0;
  int loadFailures = 0;
  int latencyFrames = 20;  // about a third of a second at 60 frames a second

  // False with a message naming the bad part; `out` is untouched then.
  static bool Parse(const std::string& text, ConsentPlatformSettings& out, std::string& error);
};

}  // namespace QIV::Services
