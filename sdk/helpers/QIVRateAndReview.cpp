#include "sdk/helpers/QIVRateAndReview.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Scene.h"
#include "engine/Translate.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/popups/QIVFunctionCaller.h"
#include "sdk/helpers/QIVLifecycle.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/helpers/Specials.h"
#include "sdk/popups/PopupManager.h"
#include "sdk/services/SdkServices.h"

namespace QIV::Helpers {
namespace {
constexpr const char* TAG = "QIVRateAndReview";
// The prompt's title as the shipped name makes it, for the message template; the popup translates.
[[maybe_unused]] constexpr const char* kShownTitle = engine::N_("Enjoying Tilestack?");

QIVFunctionCall RateCall(QIVRateAndReviewQIVFunctions f) {
  QIVFunctionCall call;
  call.isEnabled = true;
  call.scriptType = QIVFunctionEnums::QIVRateAndReview;
  call.QIVRateAndReview = f;
  return call;
}
}  // namespace

QIVRateAndReview* QIVRateAndReview::Shared() {
  if (!_shared) {
    // The pointer returned below is set by Awake, not here, so this relies on Awake having run by
    // the time AddComponent returns.
    if (QIVLifecycle* lifecycle = QIVLifecycle::Shared()) lifecycle->gameObject().AddComponent<QIVRateAndReview>();
  }
  return _shared;
}

void QIVRateAndReview::Reset() {
  _shared = nullptr;
  _isInitialized = false;
}

void QIVRateAndReview::Awake() {
  // The first object keeps its place; a second one leaves before it can touch the shared pointer.
  if (_shared && _shared != this) {
    engine::Log::Error(TAG, "a second rate-and-review object was created; it is removed (the app has one)");
    scene().Destroy(*this);
    return;
  }
  _shared = this;
}

void QIVRateAndReview::OnDestroy() {
  // Without this test, removing a duplicate would clear the pointer and the loaded flag of the
  // object still in use.
  if (_shared != this) return;
  _shared = nullptr;
  _isInitialized = false;
}

// Every step calls this first. Were the record loaded after a step had written to it, the load
// could replace what the step noted.
void QIVRateAndReview::Init() {
  if (_isInitialized) return;
  Data.InitializeFields();
  LoadData();
  _isInitialized = true;
  // The handler looks the instance up when the button is pressed instead of capturing this one,
  // which may be gone by then.
  QIVFunctionCaller::Register(QIVFunctionEnums::QIVRateAndReview, "RequestAppRateFromPersonNoClicked", [](int) {
    if (QIVRateAndReview* r = Shared()) r->RequestAppRateFromPersonNoClicked();
  });
  QIVFunctionCaller::Register(QIVFunctionEnums::QIVRateAndReview, "RequestAppRateFromPersonYesClicked", [](int) {
    if (QIVRateAndReview* r = Shared()) r->RequestAppRateFromPersonYesClicked();
  });
}

// Fills the three fields of one step. The flag is only ever raised here, while the code and
// version are replaced each time.
void QIVRateAndReview::Record(std::string& code, std::string& version, bool& any) {
  code = std::to_string(QIVUtilities::GetAppBuildOrVC());
  version = QIVUtilities::GetAppVersion();
  any = true;
}

void QIVRateAndReview::RequestAppRateFromPerson() {
  Init();
  if (QIVUtilities::GetLocaleLanguageCode() != "en") {
    PrepareReviewFlow();
    RequestSystemRateDialog();
    return;
  }
  auto popup = Popups::Popup::Make("RatePrep", "Enjoying " + Specials::Get("APP_DISP_NAME_SHORT") + "?",
                                   engine::N_("Please help support us by rating it 5 stars."));
  popup->Include2ButtonsPerRow = true;
  popup->AddButton(engine::N_("No")).Events.push_back(RateCall(QIVRateAndReviewQIVFunctions::RequestAppRateFromPersonNoClicked));
  popup->AddButton(engine::N_("Yes")).Events.push_back(RateCall(QIVRateAndReviewQIVFunctions::RequestAppRateFromPersonYesClicked));
  if (Popups::PopupManager* m = Popups::PopupManager::Main()) {
    m->ShowPopup(popup);
  } else {
    engine::Log::Error(TAG,
                       "no popup manager to ask the player in. This should never happen and most likely was "
                       "caused by something else breaking");
  }
  Record(Data.RatePrepLastShownInVersionCode, Data.RatePrepLastShownInVersion, Data.RatePrepShownInAnyVersion);
  SaveData();
  QIVAnalytics::Shared().SendEvent("cRatePrepShouldShow");
  PrepareReviewFlow();
}

void QIVRateAndReview::RequestAppRateFromPersonNoClicked() {
  Init();
  Record(Data.RatePrepLastClickedNoVersionCode, Data.RatePrepLastClickedNoVersion, Data.RatePrepNoClickedInAnyVersion);
  SaveData();
  QIVAnalytics::Shared().SendEvent("cRateDoYouLikeNoTapped");
}

void QIVRateAndReview::RequestAppRateFromPersonYesClicked() {
  Init();
  Record(Data.RatePrepLastClickedYesVersionCode, Data.RatePrepLastClickedYesVersion,
         Data.RatePrepYesClickedInAnyVersion);
  SaveData();
  QIVAnalytics::Shared().SendEvent("cRateDoYouLikeYesTapped");
  // Notes and saves a step of its own, so a "Yes" leaves both the click and the dialog request in
  // the record.
  RequestSystemRateDialog();
}

void QIVRateAndReview::RequestSystemRateDialog() {
  Init();
  Record(Data.SystemRateLastRequestedInVersionCode, Data.SystemRateLastRequestedInVersion,
         Data.SystemRateRequestedInAnyVersion);
  SaveData();
  QIVAnalytics::Shared().SendEvent("cRateDialogShouldShow");
  StartRoutine(ShowAndroidRatingDialog());
}

void QIVRateAndReview::HandleOnApplicationFocusFalse() {
  QIVDebug::LogC("HandleOnApplicationFocusFalse()");
  // Before Init the data holds only defaults, and saving them would overwrite the stored record.
  if (_isInitialized) SaveData();
}

void QIVRateAndReview::PrepareReviewFlow() {
  _reviewManager = true;
  StartRoutine(LoadAndroidRatingDialog());
}

void QIVRateAndReview::Update() {
  if (Services::ReviewService* review = Services::SdkServices::Review()) review->Pump(time().unscaledDeltaTime());
}

engine::Routine QIVRateAndReview::LoadAndroidRatingDialog() {
  Services::ReviewService* review = Services::SdkServices::Review();
  if (!review) co_return;
  // Owned by both the routine and the callback, so whichever ends first leaves the flag valid for
  // the other.
  auto answered = std::make_shared<bool>(false);
  const std::weak_ptr<QIVRateAndReview*> self = _self;
  review->RequestReviewFlow([self, answered](std::optional<Services::ReviewInfo> info, const std::string& error) {
    *answered = true;
    // The flag is set before this test, so the waiting routine also ends after an error.
    const auto s = self.lock();
    if (!s) return;
    if (!info) {
      engine::Log::Warning(TAG, "review flow request failed: " + error.substr(0, 200));
      QIVAnalytics::Shared().SendEvent("cRateDialogReqError");
      return;
    }
    (*s)->_playReviewInfo = info;
  });
  // The frame keeps `answered` alive while it waits; the awaited lambda holds only a plain pointer
  // (a capture with a destructor in a co_await temporary is destroyed twice by this compiler).
  const bool* flag = answered.get();
  co_await engine::WaitUntil{[flag] { return *flag; }};
}

engine::Routine QIVRateAndReview::ShowAndroidRatingDialog() {
  float t = 0;
  // Gives up once the summed frame times reach the limit. At 0.25 s a frame it waits four frames:
  // 0.25, 0.5, 0.75, 1.0. Info that arrives during the last wait is still used, because the test
  // after the loop looks at the info and not at the time.
  while (!_playReviewInfo && t < SHOW_WAIT_SECONDS) {
    t += time().deltaTime();
    co_await engine::NextFrame{};
  }
  if (!_playReviewInfo) co_return;  // not ready in time: no dialog, no event
  Services::ReviewService* review = Services::SdkServices::Review();
  if (!review) co_return;
  // A copy, because the launch callback clears the member.
  const Services::ReviewInfo info = *_playReviewInfo;
  // The launch ends when the player is done with the dialog, which may take long: its answer comes
  // by callback, so the loop can sleep meanwhile instead of polling every frame.
  const std::weak_ptr<QIVRateAndReview*> self = _self;
  // The info is dropped on any answer, failed or not, so the next dialog needs a newly requested
  // one. An empty error text means the launch succeeded.
  review->LaunchReviewFlow(info, [self](const std::string& error) {
    const auto s = self.lock();
    if (!s) return;
    (*s)->_playReviewInfo.reset();
    if (!error.empty()) {
      engine::Log::Warning(TAG, "review flow launch failed: " + error.substr(0, 200));
      QIVAnalytics::Shared().SendEvent("cRateDialogShowError");
    }
  });
}

}  // namespace QIV::Helpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVRateAndReview", engine::ResetStage::SdkHelpers,
                                                           &QIV::Helpers::QIVRateAndReview::Reset};
}  // namespace
