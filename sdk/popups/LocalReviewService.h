#pragma once
// The review service on this desktop build. A requested flow is ready after `latency` seconds
// (or fails, as set); launching it shows our own review dialog as a popup (stars, Submit, Not
// now), and the launch answers once the player closes it. Requests, launches and the dialog's
// outcome (stars given, or dismissed) go to the event log as service "review": the platform's
// dialog is where a rating would go, so only the log learns it.
//
// Settings (--review): comma-separated "latency=SECONDS" (0..60, default 0.3), "request-error",
// "launch-error".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/services/ReviewService.h"
#include "sdk/services/ServiceRecord.h"

namespace QIV::Services {

struct ReviewSettings {
  double latencySeconds = 0.3;
  bool requestFails = false;
  bool launchFails = false;
  // The app's name in the dialog's title, asked when it opens (the SDK's configuration may load
  // later than the service); none or empty: "the app".
  std::function<std::string()> appName;
  // False for text that is not such a list; `out` is then untouched.
  static bool Parse(const std::string& text, ReviewSettings& out);
};

class LocalReviewService : public ReviewService {
 public:
  static constexpr const char* DIALOG_NAME = "ReviewDialog";
  LocalReviewService(EventSink& sink, ReviewSettings settings = {}) : _sink(sink), _settings(settings) {}

  void RequestReviewFlow(FlowAnswer answer) override;
  void LaunchReviewFlow(const ReviewInfo& info, LaunchAnswer answer) override;
  void Pump(float deltaSeconds) override;

 private:
  struct PendingFlow {
    double dueIn;
    FlowAnswer answer;
  };
  void Record(const char* type, const std::string& name, std::vector<std::pair<std::string, RecordValue>> params = {});
  void ShowDialog();
  void CloseDialog(bool submitted);

  EventSink& _sink;
  ReviewSettings _settings;
  std::vector<PendingFlow> _pending;
  std::vector<LaunchAnswer> _launchFailures;
  LaunchAnswer _launched;  // the running launch, answered when the dialog closes
  int64_t _nextId = 1;
  int64_t _issued = 0;  // the id of the one flow that may be launched
  int _stars = 0;
  // The dialog's buttons outlive nothing: they reach the service only while it exists.
  std::shared_ptr<LocalReviewService*> _self = std::make_shared<LocalReviewService*>(this);
};

}  // namespace QIV::Services
