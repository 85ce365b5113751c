#include "sdk/popups/LocalReviewService.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/EpochClock.h"
#include "engine/Log.h"
#include "engine/Translate.h"
#include "sdk/popups/PopupManager.h"

namespace QIV::Services {
namespace {
constexpr const char* TAG = "Review";
// The dialog's texts, shown translated by the popup; the titles as the shipped name makes them.
[[maybe_unused]] constexpr const char* kShownTexts[] = {engine::N_("Rate Tilestack"), engine::N_("Tap a star to rate.")};

std::string StarsText(int stars) {
  std::string s;
  for (int i = 1; i <= 5; ++i) {
    // Chosen stars in gold, the others as outlines.
    s += "<link=" + std::to_string(i) + ">" + (i <= stars ? "<color=#F0A92E>\xE2\x98\x85</color>" : "\xE2\x98\x86") +
         "</link>";
    if (i < 5) s += " ";
  }
  return s;
}
}  // namespace

bool ReviewSettings::Parse(const std::string& text, ReviewSettings& out) {
  if (text.size() > 200) return false;
  ReviewSettings s;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (item == "request-error") {
      s.requestFails = true;
    } else if (item == "launch-error") {
      s.launchFails = true;
    } else if (item.rfind("latency=", 0) == 0) {
      const std::string v = item.substr(8);
      char* end = nullptr;
      const double seconds = std::strtod(v.c_str(), &end);
      if (v.empty() || !end || *end != '\0' || !std::isfinite(seconds) || seconds < 0 || seconds > 60) return false;
      s.latencySeconds = seconds;
    } else {
      return false;
    }
  }
  out = s;
  return true;
}

void LocalReviewService::Record(const char* type, const std::string& name,
                                std::vector<std::pair<std::string, RecordValue>> params) {
  ServiceRecord r;
  r.timeMs = engine::EpochClock::NowMillis();
  r.service = ServiceName::Review;
  r.type = type;
  r.name = name;
  r.params = std::move(params);
  _sink.Write(std::move(r));
}

void LocalReviewService::RequestReviewFlow(FlowAnswer answer) {
  Record("request", "requestReviewFlow");
  _pending.push_back({_settings.latencySeconds, std::move(answer)});
}

void LocalReviewService::Pump(float deltaSeconds) {
  if (!_launchFailures.empty()) {
    auto failures = std::move(_launchFailures);
    _launchFailures.clear();
    for (auto& answer : failures) answer("the review flow could not be launched (as set by --review)");
  }
  if (_pending.empty()) return;
  const double dt = deltaSeconds > 0 ? static_cast<double>(deltaSeconds) : 0.0;
  std::vector<PendingFlow> due;
  for (auto it = _pending.begin(); it != _pending.end();) {
    it->dueIn -= dt;
    if (it->dueIn <= 0) {
      due.push_back(std::move(*it));
      it = _pending.erase(it);
    } else {
      ++it;
    }
  }
  for (PendingFlow& p : due) {
    if (_settings.requestFails) {
      Record("answer", "requestReviewFlow", {{"result", std::string("error")}});
      if (p.answer) p.answer(std::nullopt, "the review flow request failed (as set by --review)");
    } else {
      ReviewInfo info{_nextId++};
      _issued = info.id;
      Record("answer", "requestReviewFlow", {{"result", std::string("ready")}});
      if (p.answer) p.answer(info, "");
    }
  }
}

void LocalReviewService::LaunchReviewFlow(const ReviewInfo& info, LaunchAnswer answer) {
  Record("request", "launchReviewFlow");
  if (_settings.launchFails || info.id == 0 || info.id != _issued || _launched) {
    Record("answer", "launchReviewFlow", {{"result", std::string("error")}});
    _launchFailures.push_back(std::move(answer));  // answered on the next turn, like the platform
    return;
  }
  _issued = 0;  // a flow is launched once
  _launched = std::move(answer);
  ShowDialog();
}

void LocalReviewService::ShowDialog() {
  Popups::PopupManager* manager = Popups::PopupManager::Main();
  if (!manager) {
    engine::Log::Warning(TAG, "no popup manager to show the review dialog in; the flow ends unseen");
    CloseDialog(false);
    return;
  }
  _stars = 0;
  std::string app = _settings.appName ? _settings.appName() : "";
  if (app.empty()) app = "the app";
  auto dialog = Popups::Popup::Make(DIALOG_NAME, "Rate " + app, "");
  const std::weak_ptr<LocalReviewService*> self = _self;
  const std::weak_ptr<Popups::Popup> weakDialog = dialog;
  auto refresh = [self, weakDialog] {
    const auto s = self.lock();
    const auto d = weakDialog.lock();
    if (s && d) d->Description = "<size=190%>" + StarsText((*s)->_stars) + "</size>[n]Tap a star to rate.";
  };
  refresh();
  dialog->OnLinkPressed = [self, refresh](const std::string& id) {
    const auto s = self.lock();
    if (!s) return;
    const int stars = std::atoi(id.c_str());
    if (stars >= 1 && stars <= 5) (*s)->_stars = stars;
    refresh();
  };
  dialog->Include2ButtonsPerRow = true;
  // Submit waits for a star: with none it keeps the dialog up.
  auto& submit = dialog->AddButton(engine::N_("Submit"), [self](int) {
    if (const auto s = self.lock(); s && (*s)->_stars > 0) (*s)->CloseDialog(true);
  });
  submit.PersistsPopup = true;
  dialog->AddButton(engine::N_("Not now"), [self](int) {
    if (const auto s = self.lock()) (*s)->CloseDialog(false);
  });
  manager->ShowPopup(dialog);
}

void LocalReviewService::CloseDialog(bool submitted) {
  if (submitted) {
    Record("event", "reviewSubmitted", {{"stars", static_cast<int64_t>(_stars)}});
    if (Popups::PopupManager* m = Popups::PopupManager::Main()) m->HidePopup();
  } else {
    Record("event", "reviewDismissed");
  }
  Record("answer", "launchReviewFlow", {{"result", std::string("done")}});
  if (LaunchAnswer answer = std::move(_launched)) {
    _launched = nullptr;
    answer("");
  }
}

}  // namespace QIV::Services
