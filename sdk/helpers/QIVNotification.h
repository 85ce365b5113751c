#pragma once
// One local notification as the app describes it. ID is the app's own name for it; the platform
// gives the scheduled notification its integer id.
#include <string>

namespace QIV::Helpers {

struct QIVNotification {
  std::string ID;
  std::string Title;
  std::string Subtitle;
  QIVNotification(std::string id, std::string title, std::string subtitle)
      : ID(std::move(id)), Title(std::move(title)), Subtitle(std::move(subtitle)) {}
};

}  // namespace QIV::Helpers
