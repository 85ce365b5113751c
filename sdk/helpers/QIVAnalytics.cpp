#include "sdk/helpers/QIVAnalytics.h"

#include <memory>

#include "engine/Log.h"
#include "sdk/saving/QIVSave.h"

namespace QIV::Helpers {
namespace {
std::unique_ptr<QIVAnalytics>& Instance() {
  static std::unique_ptr<QIVAnalytics> instance;
  return instance;
}
}  // namespace

QIVAnalytics& QIVAnalytics::Shared() {
  if (!Instance()) Instance() = std::make_unique<QIVAnalytics>();
  return *Instance();
}

void QIVAnalytics::ResetForTesting() { Instance().reset(); }

void QIVAnalytics::SendEvent(const std::string& name) {
  ++_sent[name];
  engine::Log::Debug("QIVAnalytics", "event " + name);
}

void QIVAnalytics::SendEventOnce(const std::string& name) {
  // Asked on every tap ("cTappedFst"): the store is read once per name, then memory answers.
  auto known = _onceKnown.find(name);
  if (known != _onceKnown.end() && known->second) return;
  const std::string key = "AnalyticsOneTime_" + name;
  if (Saving::QIVSave::KeyExists(key)) {
    _onceKnown[name] = true;
    return;
  }
  SendEvent(name);
  _onceKnown[name] = Saving::QIVSave::SaveBool(key, true);
}

int QIVAnalytics::SentCount(const std::string& name) const {
  auto it = _sent.find(name);
  return it == _sent.end() ? 0 : it->second;
}

}  // namespace QIV::Helpers
