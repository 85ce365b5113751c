#pragma once
// Asks the player for a store rating. English-speaking players first see a short question as a
// popup ("Enjoying APP?"); "Yes" leads to the platform's review dialog, "No" ends it. Players of
// other languages go straight to the platform's dialog. The flow is prepared when the question
// shows, so it is ready by the answer; a flow not ready within 1 second of the request is not
// shown. Every step is recorded with the app version it happened in, saved at once under
// "SavedAppData-QIVRateAndReview" and reported as an analytics event.
//
// One instance per process, a component of the lifecycle object made on first use (Shared());
// Init runs once: defaults, then the stored record merged over them.
#include <optional>
#include <string>

#include "engine/Component.h"
#include "sdk/saving/RecordField.h"
#include "sdk/saving/SavedAppDataOwner.h"
#include "sdk/services/ReviewService.h"

namespace QIV::Helpers {

class QIVRateAndReview : public engine::Component, public Saving::SavedAppDataOwner<QIVRateAndReview> {
 public:
  static constexpr const char* CLASS_NAME = "QIVRateAndReview";
  static constexpr const char* SAVE_KEY = "SavedAppData-QIVRateAndReview";
  static constexpr float SHOW_WAIT_SECONDS = 1.0f;

  struct PersistentData {
    std::string RatePrepLastShownInVersionCode = "0";
    std::string RatePrepLastShownInVersion = "0";
    bool RatePrepShownInAnyVersion = false;
    std::string RatePrepLastClickedYesVersionCode = "0";
    std::string RatePrepLastClickedYesVersion = "0";
    bool RatePrepYesClickedInAnyVersion = false;
    std::string RatePrepLastClickedNoVersionCode = "0";
    std::string RatePrepLastClickedNoVersion = "0";
    bool RatePrepNoClickedInAnyVersion = false;
    std::string SystemRateLastRequestedInVersionCode = "0";
    std::string SystemRateLastRequestedInVersion = "0";
    bool SystemRateRequestedInAnyVersion = false;

    void InitializeFields() { *this = PersistentData{}; }
    static constexpr auto Fields() {
      using P = PersistentData;
      using Saving::Field;
      return std::make_tuple(Field("RatePrepLastShownInVersionCode", &P::RatePrepLastShownInVersionCode),
                             Field("RatePrepLastShownInVersion", &P::RatePrepLastShownInVersion),
                             Field("RatePrepShownInAnyVersion", &P::RatePrepShownInAnyVersion),
                             Field("RatePrepLastClickedYesVersionCode", &P::RatePrepLastClickedYesVersionCode),
                             Field("RatePrepLastClickedYesVersion", &P::RatePrepLastClickedYesVersion),
                             Field("RatePrepYesClickedInAnyVersion", &P::RatePrepYesClickedInAnyVersion),
                             Field("RatePrepLastClickedNoVersionCode", &P::RatePrepLastClickedNoVersionCode),
                             Field("RatePrepLastClickedNoVersion", &P::RatePrepLastClickedNoVersion),
                             Field("RatePrepNoClickedInAnyVersion", &P::RatePrepNoClickedInAnyVersion),
                             Field("SystemRateLastRequestedInVersionCode", &P::SystemRateLastRequestedInVersionCode),
                             Field("SystemRateLastRequestedInVersion", &P::SystemRateLastRequestedInVersion),
                             Field("SystemRateRequestedInAnyVersion", &P::SystemRateRequestedInAnyVersion));
    }
  };

  // The instance, made as a component of the lifecycle object on first use; null without one.
  // The record lives in the instance: a new one loads it again.
  ~QIVRateAndReview() override {
    if (_shared != this) return;
    _shared = nullptr;
    _isInitialized = false;
  }
  static QIVRateAndReview* Shared();
  static bool IsInitialized() { return _isInitialized; }
  static void Reset();

  PersistentData Data;

  void Init();
  void RequestAppRateFromPerson();
  void RequestAppRateFromPersonYesClicked();
  void RequestAppRateFromPersonNoClicked();
  void RequestSystemRateDialog();
  void HandleOnApplicationFocusFalse();
  // The prepared flow, if one is held.
  bool HasReviewInfo() const { return _playReviewInfo.has_value(); }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void PrepareReviewFlow();
  engine::Routine LoadAndroidRatingDialog();
  engine::Routine ShowAndroidRatingDialog();
  static void Record(std::string& code, std::string& version, bool& any);

  static inline QIVRateAndReview* _shared = nullptr;
  static inline bool _isInitialized = false;
  bool _reviewManager = false;  // the platform client, made on demand
  std::optional<Services::ReviewInfo> _playReviewInfo;
  // Answers reach this object only while it exists.
  std::shared_ptr<QIVRateAndReview*> _self = std::make_shared<QIVRateAndReview*>(this);
};

}  // namespace QIV::Helpers
