#include "sdk/services/LocalConsentPlatform.h"

#include "engine/EpochClock.h"
#include "engine/Log.h"
#include "sdk/services/TcString.h"
#include "sdk/saving/QIVSave.h"

namespace QIV::Services {
namespace {
constexpr const char* TAG = "ConsentPlatform";
using Saving::QIVSave;
}  // namespace

struct LocalConsentPlatform::State {
  EventSink& sink;
  ConsentPlatformSettings settings;
  std::unique_ptr<ConsentFormView> view;
  ConsentVendorList vendors;
  ConsentStatus status = ConsentStatus::Unknown;
  bool updated = false;
  int updates = 0, loads = 0;
  int64_t frame = 0;
  struct Due {
    int64_t frame;
    std::function<void()> deliver;
  };
  std::vector<Due> due;

  State(EventSink& s, ConsentPlatformSettings c) : sink(s), settings(c) {}

  void Record(const char* type, const std::string& name, std::vector<std::pair<std::string, RecordValue>> params = {}) {
    ServiceRecord r;
    r.timeMs = engine::EpochClock::NowMillis();
    r.service = ServiceName::Consent;
    r.type = type;
    r.name = name;
    r.params = std::move(params);
    sink.Write(std::move(r));
  }
  // Stores an absolute frame: with a latency of 3, a request made at frame 10 is due at frame 13.
  // Even with a latency of 0 the callback waits for the next Pump and never runs inside the
  // request.
  void Later(std::function<void()> f) { due.push_back({frame + settings.latencyFrames, std::move(f)}); }

  // A fixed setting decides the status outright. Auto leaves the switch and asks the save store,
  // where a TC string from an earlier answer, even from a previous run, counts as consent
  // obtained.
  ConsentStatus SettledStatus() const {
    switch (settings.status) {
      case ConsentPlatformSettings::Status::Unknown: return ConsentStatus::Unknown;
      case ConsentPlatformSettings::Status::NotRequired: return ConsentStatus::NotRequired;
      case ConsentPlatformSettings::Status::Required: return ConsentStatus::Required;
      case ConsentPlatformSettings::Status::Obtained: return ConsentStatus::Obtained;
      case ConsentPlatformSettings::Status::Auto: break;
    }
    return QIVSave::LoadString("IABTCF_TCString", "").empty() ? ConsentStatus::Required : ConsentStatus::Obtained;
  }
};

namespace {
const char* StatusName(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::Unknown: return "unknown";
    case ConsentStatus::NotRequired: return "not_required";
    case ConsentStatus::Required: return "required";
    case ConsentStatus::Obtained: return "obtained";
  }
  return "unknown";
}

class LocalConsentForm : public ConsentForm {
 public:
  explicit LocalConsentForm(std::weak_ptr<LocalConsentPlatform::State> state) : _state(std::move(state)) {}
  void Show(std::function<void(std::optional<std::string> error)> onDismissed) override {
    const std::shared_ptr<LocalConsentPlatform::State> s = _state.lock();
    if (!s || !s->view) {
      engine::Log::Error(TAG, "the consent form has nothing to draw it with; dismissed unanswered");
      if (onDismissed) onDismissed(std::string("no consent form view"));
      return;
    }
    if (_shown) {
      // A form is shown once; a second show is the caller's mistake and must not ask again.
      if (onDismissed) onDismissed(std::string("this consent form was already shown"));
      return;
    }
    _shown = true;
    s->Record("form", "shown");
    std::weak_ptr<LocalConsentPlatform::State> weak = s;
    const bool presented = s->view->Present([weak, onDismissed](const ConsentChoice& choice) {
      const std::shared_ptr<LocalConsentPlatform::State> st = weak.lock();
      if (!st) return;
      LocalConsentPlatform::WriteTcfValues(choice, engine::EpochClock::NowMillis(), st->vendors);
      st->status = ConsentStatus::Obtained;
      st->Record("form", "answered",
                 {{"how", choice.how},
                  {"purposeConsents", ConsentChoice::Text(choice.consents)},
                  {"purposeLegitimateInterests", ConsentChoice::Text(choice.legitimateInterests)}});
      if (onDismissed) onDismissed(std::nullopt);
    });
    if (!presented) {
      s->Record("form", "not_shown");
      if (onDismissed) onDismissed(std::string("the consent form could not be drawn"));
    }
  }

 private:
  std::weak_ptr<LocalConsentPlatform::State> _state;
  bool _shown = false;
};
}  // namespace

LocalConsentPlatform::LocalConsentPlatform(EventSink& sink, ConsentPlatformSettings settings)
    : _state(std::make_shared<State>(sink, settings)) {}

LocalConsentPlatform::~LocalConsentPlatform() = default;

void LocalConsentPlatform::UseView(std::unique_ptr<ConsentFormView> view) { _state->view = std::move(view); }
ConsentFormView* LocalConsentPlatform::View() const { return _state->view.get(); }
void LocalConsentPlatform::UseVendorList(ConsentVendorList vendors) { _state->vendors = std::move(vendors); }

void LocalConsentPlatform::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                                    std::function<void()> onSuccess,
                                                    std::function<void(const std::string& error)> onFailure) {
  State& s = *_state;
  // The attempt number is fixed at the time of the request and captured, so requests that overlap
  // still fail or succeed by their own place in the order.
  const int attempt = ++s.updates;
  s.Record("info_update", "requested",
           {{"underAgeOfConsent", parameters.tagForUnderAgeOfConsent},
            {"debugGeography", parameters.debugGeographyEnabled},
            {"testDevices", static_cast<int64_t>(parameters.testDeviceHashedIds.size())}});
  std::weak_ptr<State> weak = _state;
  s.Later([weak, attempt, onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)] {
    const std::shared_ptr<State> st = weak.lock();
    if (!st) return;
    // Attempts count from 1: with updateFailures at 2, the first and second fail and the third
    // succeeds.
    if (attempt <= st->settings.updateFailures) {
      st->Record("info_update", "failed", {{"attempt", static_cast<int64_t>(attempt)}});
      if (onFailure) onFailure("consent information update failed (local setting update-fails)");
      return;
    }
    // Status and the updated flag are set before onSuccess, which can then ask for the status or
    // load a form straight away.
    st->status = st->SettledStatus();
    st->updated = true;
    st->Record("info_update", "succeeded",
               {{"status", std::string(StatusName(st->status))}, {"formAvailable", st->settings.formAvailable}});
    if (onSuccess) onSuccess();
  });
}

ConsentStatus LocalConsentPlatform::GetConsentStatus() const { return _state->status; }

// False until an update has succeeded, even when the settings offer a form.
bool LocalConsentPlatform::IsConsentFormAvailable() const { return _state->updated && _state->settings.formAvailable; }

void LocalConsentPlatform::LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>)> onLoaded,
                                           std::function<void(const std::string& error)> onFailure) {
  State& s = *_state;
  const int attempt = ++s.loads;
  s.Record("form_load", "requested");
  std::weak_ptr<State> weak = _state;
  s.Later([weak, attempt, onLoaded = std::move(onLoaded), onFailure = std::move(onFailure)] {
    const std::shared_ptr<State> st = weak.lock();
    if (!st) return;
    // Loads have their own counter, separate from updates. With no form available every attempt
    // fails, however many were made.
    if (attempt <= st->settings.loadFailures || !st->settings.formAvailable) {
      st->Record("form_load", "failed", {{"attempt", static_cast<int64_t>(attempt)}});
      if (onFailure) onFailure("consent form failed to load (local setting load-fails or form=no)");
      return;
    }
    st->Record("form_load", "succeeded");
    if (onLoaded) onLoaded(std::make_shared<LocalConsentForm>(weak));
  });
}

void LocalConsentPlatform::Pump() {
  State& s = *_state;
  ++s.frame;
  if (s.due.empty()) return;
  // An answer may ask again (a retry): what it adds waits for a later turn.
  std::vector<State::Due> now;
  // Due entries are moved out before any of them runs, because a callback may queue another and
  // growing the vector would invalidate these iterators. They run in the order they were
  // requested.
  for (auto it = s.due.begin(); it != s.due.end();) {
    if (it->frame <= s.frame) {
      now.push_back(std::move(*it));
      it = s.due.erase(it);
    } else {
      ++it;
    }
  }
  for (State::Due& d : now) d.deliver();
}

namespace {
std::string BitsText(const std::vector<bool>& bits) {
  std::string s(bits.size(), '0');
  for (size_t i = 0; i < bits.size(); ++i) s[i] = bits[i] ? '1' : '0';
  return s;
}
}  // namespace

void LocalConsentPlatform::WriteTcfValues(const ConsentChoice& choice, int64_t nowMs, const ConsentVendorList& vendors) {
  TcString::Core core;
  // Day precision, as TCF v2.2 asks of the created and updated times.
  const int64_t day = (nowMs > 0 ? nowMs : 0) / 86'400'000;
  core.createdDeciseconds = core.lastUpdatedDeciseconds = day * 864'000;
  core.cmpId = CMP_ID;
  core.cmpVersion = CMP_VERSION;
  core.consentScreen = choice.how == "custom" ? 2 : 1;
  core.consentLanguage = "EN";
  core.vendorListVersion = vendors.version;
  core.vendorConsents = vendors.Consents(choice);
  core.vendorLegitimateInterests = vendors.LegitimateInterests(choice);
  core.tcfPolicyVersion = POLICY_VERSION;
  core.isServiceSpecific = true;
  for (size_t i = 0; i < ConsentChoice::PURPOSES; ++i) {
    core.purposesConsent[i] = choice.consents[i];
    core.purposesLITransparency[i] = choice.legitimateInterests[i];
  }
  core.publisherCC = "AA";
  QIVSave::SaveInt("IABTCF_CmpSdkID", CMP_ID);
  QIVSave::SaveInt("IABTCF_CmpSdkVersion", CMP_VERSION);
  QIVSave::SaveInt("IABTCF_PolicyVersion", POLICY_VERSION);
  QIVSave::SaveInt("IABTCF_gdprApplies", 1);
  QIVSave::SaveString("IABTCF_PublisherCC", core.publisherCC);
  QIVSave::SaveInt("IABTCF_PurposeOneTreatment", 0);
  QIVSave::SaveInt("IABTCF_UseNonStandardTexts", 0);
  QIVSave::SaveString("IABTCF_VendorConsents", BitsText(core.vendorConsents));
  QIVSave::SaveString("IABTCF_VendorLegitimateInterests", BitsText(core.vendorLegitimateInterests));
  QIVSave::SaveString("IABTCF_PurposeConsents", ConsentChoice::Text(choice.consents));
  QIVSave::SaveString("IABTCF_PurposeLegitimateInterests", ConsentChoice::Text(choice.legitimateInterests));
  QIVSave::SaveString("IABTCF_SpecialFeaturesOptIns", "00");
  // Last: a reader that finds the string finds everything it stands for.
  QIVSave::SaveString("IABTCF_TCString", TcString::Encode(core));
}

}  // namespace QIV::Services
