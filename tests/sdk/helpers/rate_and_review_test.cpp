// The rating flow: the question for English players, the platform's review flow behind it, the
// record of each step, and the desktop's own review dialog.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Device.h"
#include "sdk/helpers/DesktopNativeMisc.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVNativeMisc.h"
#include "sdk/helpers/QIVRateAndReview.h"
#include "sdk/helpers/Specials.h"
#include "sdk/popups/LocalReviewService.h"
#include "sdk/popups/LocalServices.h"
#include "tests/sdk/support/PopupFixture.h"

using QIV::Helpers::QIVAnalytics;
using QIV::Helpers::QIVRateAndReview;
using QIV::Popups::PopupManager;
using QIV::Services::ServiceName;

namespace {

class RateAndReview : public tilestack::testing::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    QIV::Helpers::Specials::InitializeSpecials(R"({"APP_DISP_NAME_SHORT": "Tilestack"})", "test");
    UseLanguage("en_US.UTF-8");
  }
  void TearDown() override {
    unsetenv("LC_ALL");
    QIVRateAndReview::Reset();
    PopupFixture::TearDown();
  }
  void UseLanguage(const char* locale) {
    setenv("LC_ALL", locale, 1);
    QIV::Helpers::QIVNativeMisc::Use(std::make_unique<QIV::Helpers::DesktopNativeMisc>("", nullptr));
  }
  // The review service of the test's services, answering as `settings` says.
  void UseReview(const std::string& settings) {
    QIV::Services::ReviewSettings s;
    ASSERT_TRUE(QIV::Services::ReviewSettings::Parse(settings, s));
    QIV::Services::ServiceSet set = QIV::Services::MakeMemoryServices(sink);
    set.review = std::make_unique<QIV::Services::LocalReviewService>(*set.sink, s);
    QIV::Services::SdkServices::Use(std::move(set));
  }
  QIVRateAndReview& Rate() {
    if (!QIVRateAndReview::IsInitialized()) {
      scene->CreateObject("Rate").AddComponent<QIVRateAndReview>().Init();
    }
    return *QIVRateAndReview::Shared();
  }
  int Sent(const char* event) const { return QIVAnalytics::Shared().SentCount(event); }
  int Review(const char* name) const { return sink->Count(ServiceName::Review, "event", name); }
  std::string Stored() const { return QIV::Saving::QIVSave::LoadString(QIVRateAndReview::SAVE_KEY, ""); }
};

}  // namespace

TEST_F(RateAndReview, EnglishPlayersAreAskedFirstAndNoEndsIt) {
  UseReview("latency=0.2");
  Rate().RequestAppRateFromPerson();
  Step();
  // The question is open after a single step, but its button views and their positions are read
  // only after Settle, when the popup has come to rest.
  ASSERT_TRUE(PopupManager::InPopup());
  const auto& q = *manager->CurrentPopup();
  EXPECT_EQ(q.Title, "Enjoying Tilestack?");
  EXPECT_EQ(q.Description, "Please help support us by rating it 5 stars.");
  Settle();
  ASSERT_EQ(q.Buttons.size(), 2u);
  EXPECT_EQ(Display().ButtonView(0)->Text(), "No");
  EXPECT_EQ(Display().ButtonView(1)->Text(), "Yes");
  EXPECT_LT(ButtonCentre(0).x, ButtonCentre(1).x);  // side by side
  EXPECT_FLOAT_EQ(ButtonCentre(0).y, ButtonCentre(1).y);
  EXPECT_EQ(Sent("cRatePrepShouldShow"), 1);
  // The record keeps the version code as text, so the number is converted before comparing.
  const std::string code = std::to_string(engine::Device::AppVersionCode());
  EXPECT_EQ(Rate().Data.RatePrepLastShownInVersionCode, code);
  EXPECT_EQ(Rate().Data.RatePrepLastShownInVersion, engine::Device::AppVersion());
  EXPECT_TRUE(Rate().Data.RatePrepShownInAnyVersion);

  PressButton(0);
  Step(60);
  EXPECT_FALSE(PopupManager::InPopup());
  EXPECT_EQ(Sent("cRateDoYouLikeNoTapped"), 1);
  EXPECT_TRUE(Rate().Data.RatePrepNoClickedInAnyVersion);
  // Answering No stops before the platform's review flow, so its event must not appear.
  EXPECT_EQ(Sent("cRateDialogShouldShow"), 0);
  // Looks at the text in the store, since the member in memory would be true even if nothing had
  // been written.
  EXPECT_NE(Stored().find("\"RatePrepNoClickedInAnyVersion\":true"), std::string::npos);  // saved at once
}

TEST_F(RateAndReview, YesLeadsToTheReviewDialogWhoseStarsReachTheEventLog) {
  UseReview("latency=0.2");
  Rate().RequestAppRateFromPerson();
  Settle();
  PressButton(1);
  EXPECT_EQ(Sent("cRateDoYouLikeYesTapped"), 1);
  EXPECT_EQ(Sent("cRateDialogShouldShow"), 1);
  // Recorded as soon as Yes is pressed, before the review dialog is on screen.
  EXPECT_TRUE(Rate().Data.SystemRateRequestedInAnyVersion);
  Settle();
  ASSERT_EQ(ScreenOnTop(), QIV::Services::LocalReviewService::DIALOG_NAME);
  // Button 0 is Submit in this dialog, whereas in the question before it button 0 was No.
  PressButton(0);  // Submit with no star chosen keeps the dialog
  Settle();
  EXPECT_EQ(ScreenOnTop(), QIV::Services::LocalReviewService::DIALOG_NAME);
  // A star is chosen by a link press that carries its number as text; "4" comes out in the event
  // log as the integer 4.
  manager->CurrentPopup()->OnLinkPressed("4");
  PressButton(0);
  Settle();
  EXPECT_FALSE(PopupManager::InPopup());
  const auto submitted = sink->Find(ServiceName::Review, "event", "reviewSubmitted");
  ASSERT_EQ(submitted.size(), 1u);
  EXPECT_EQ(std::get<int64_t>(submitted[0].params.at(0).second), 4);
  EXPECT_FALSE(Rate().HasReviewInfo());  // used once
  EXPECT_EQ(Sent("cRateDialogShowError"), 0);
}

TEST_F(RateAndReview, OtherLanguagesGoStraightToTheReviewDialog) {
  UseLanguage("de_DE.UTF-8");
  UseReview("latency=0.2");
  Rate().RequestAppRateFromPerson();
  // Checked without a step in between: the choice to skip the question is made within the request
  // call itself.
  EXPECT_EQ(Sent("cRatePrepShouldShow"), 0);
  EXPECT_EQ(Sent("cRateDialogShouldShow"), 1);
  Settle();
  EXPECT_EQ(ScreenOnTop(), QIV::Services::LocalReviewService::DIALOG_NAME);
  PressButton(1);  // Not now
  Settle();
  EXPECT_EQ(Review("reviewDismissed"), 1);
}

TEST_F(RateAndReview, AFlowNotReadyWithinASecondIsNotShown) {
  // The latency of 1.5 lies past the one-second limit. The steps below run on until the info has
  // arrived, so the test shows that a late answer is kept, opens no dialog and counts as neither
  // kind of error.
  UseReview("latency=1.5");
  UseLanguage("de_DE.UTF-8");
  Rate().RequestAppRateFromPerson();
  Step(120);
  EXPECT_FALSE(PopupManager::InPopup());
  EXPECT_TRUE(Rate().HasReviewInfo());  // it came, too late
  EXPECT_EQ(Sent("cRateDialogShowError"), 0);
  EXPECT_EQ(Sent("cRateDialogReqError"), 0);
}

TEST_F(RateAndReview, ServiceErrorsAreReportedByEventOnly) {
  struct Case {
    const char* settings;
    const char* event;
  };
  // The component made in the first round serves the second too, so it must pick up the service
  // that UseReview has just installed. Each row expects a different event, which is why both
  // counts are 1 without a reset between them.
  for (const Case& c : {Case{"request-error", "cRateDialogReqError"}, Case{"launch-error", "cRateDialogShowError"}}) {
    UseReview(c.settings);
    UseLanguage("de_DE.UTF-8");
    Rate().RequestAppRateFromPerson();
    Step(90);
    EXPECT_EQ(Sent(c.event), 1) << c.settings;
    EXPECT_FALSE(PopupManager::InPopup());
  }
}

TEST_F(RateAndReview, TheRecordLoadsMemberByMember) {
  // Written before the first Rate() call, because the record is loaded when the component is
  // created and initialised.
  QIV::Saving::QIVSave::SaveString(QIVRateAndReview::SAVE_KEY, R"({"RatePrepYesClickedInAnyVersion": true})");
  QIVRateAndReview& r = Rate();
  EXPECT_TRUE(r.Data.RatePrepYesClickedInAnyVersion);
  EXPECT_EQ(r.Data.RatePrepLastShownInVersion, "0");  // missing: its default
  EXPECT_FALSE(r.Data.SystemRateRequestedInAnyVersion);
}
