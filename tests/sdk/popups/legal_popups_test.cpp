#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/popups/QIVFunctionCaller.h"
#include "sdk/helpers/QIVLegal.h"
#include "sdk/popups/ConsentFormPopups.h"
#include "sdk/popups/PopupAssets.h"
#include "sdk/popups/PopupTokens.h"
#include "tests/sdk/support/PopupFixture.h"

using QIV::Helpers::LegalPopup;
using QIV::Helpers::QIVLegal;
using QIV::Popups::ConsentFormPopups;
using QIV::Services::ConsentChoice;

namespace {
class LegalPopups : public tilestack::testing::PopupFixture {};

// Needs the whole caption, so a switch is found only with its second line, as in "Device
// access\nOff". Gives -1 when no button matches.
int IndexOf(const QIV::Popups::Popup& popup, const std::string& text) {
  for (size_t i = 0; i < popup.Buttons.size(); ++i) {
    if (popup.Buttons[i].ButtonText == text) return static_cast<int>(i);
  }
  return -1;
}
}  // namespace

TEST_F(LegalPopups, EveryLegalPopupShipsAndEachButtonReachesALegalOperation) {
  const auto loaded = QIV::Popups::PopupAssets::LoadDirectory(engine::Assets::PathOf("popups"));
  for (const auto& e : loaded.errors) ADD_FAILURE() << e.Text();
  QIVLegal::RegisterPopupFunctions();
  // The loop ends at DataOptionsDoNotSellChanged, which it takes as the last enum value. A popup
  // added behind it would not be checked until this bound moves.
  for (int i = 0; i <= static_cast<int>(LegalPopup::DataOptionsDoNotSellChanged); ++i) {
    const std::string name = QIV::Helpers::LegalPopupName(static_cast<LegalPopup>(i));
    const auto it = loaded.popups.find(name);
    ASSERT_NE(it, loaded.popups.end()) << name;
    EXPECT_FALSE(it->second->Buttons.empty()) << name;
    for (const auto& button : it->second->Buttons) {
      for (const auto& call : button.Events) {
        EXPECT_EQ(call.scriptType, QIV::Helpers::QIVFunctionEnums::QIVLegal) << name;
        EXPECT_FALSE(call.GetMethodName().empty()) << name << ": " << button.ButtonText;
      }
    }
  }
  // The typed answers come from popups that have an input field.
  for (const char* name : {"LegalZipCodeCheck", "RequestMyDataRequest", "DeleteMyDataDelete"}) {
    EXPECT_TRUE(loaded.popups.at(name)->IncludeInputField) << name;
  }
}

TEST_F(LegalPopups, TheConsentFormAnswersOnceWithWhatWasSwitched) {
  std::vector<ConsentChoice> answers;
  ConsentFormPopups form;
  ASSERT_TRUE(form.Present([&answers](const ConsentChoice& c) { answers.push_back(c); }));
  Settle();
  const auto main = manager->CurrentPopup();
  ASSERT_EQ(main->name, "ConsentForm");
  PressButton(IndexOf(*main, "Manage options"));
  Settle();
  const auto manage = manager->CurrentPopup();
  ASSERT_EQ(manage->name, "ConsentFormManage");
  EXPECT_EQ(manage->Buttons[0].ButtonText, "Device access\nOff") << "every purpose starts switched off";
  PressButton(0);
  PressButton(3);
  PressButton(6);
  PressButton(6);  // on and off again
  Settle();
  // Compares pointers: a switch must change the captions of this same popup object, which is why
  // the lines below can read the new text through manage.
  EXPECT_EQ(manager->CurrentPopup(), manage) << "a switch keeps the view up";
  EXPECT_EQ(manage->Buttons[0].ButtonText, "Device access\nOn");
  EXPECT_EQ(manage->Buttons[6].ButtonText, "Ad stats\nOff");
  PressButton(IndexOf(*manage, "Save choices"));
  Settle();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].how, "custom");
  // One character per purpose, eleven in all. Switches 0 and 3 were pressed once and end as 1,
  // while 6 was pressed twice and is back to 0.
  EXPECT_EQ(ConsentChoice::Text(answers[0].consents), "10010000000");
  EXPECT_FALSE(QIV::Popups::PopupManager::InPopup());

  // A press that reaches the form after its answer changes nothing.
  manage->Buttons[static_cast<size_t>(IndexOf(*manage, "Accept all"))].PressButton(0);
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(LegalPopups, TheRequestIdShowsAsLiteralText) {
  QIVLegal& legal = QIVLegal::Shared();
  legal.Init();
  // "[n]" is a line break and "@doNotSell" a token when they stand in a popup's own text. Inside a
  // replaced value neither may be expanded; a second pass over the result would put a word such as
  // "Disabled" into the id.
  legal.Data.cDataRequestId = "a[n]<b>@doNotSell";  // a hand-edited record
  ASSERT_TRUE(manager->ShowPopup(std::string("RequestMyDataSending")));
  Settle();
  const std::string shown = manager->Display().DescriptionBox()->text;
  EXPECT_EQ(shown.find("Disabled"), std::string::npos) << shown;
  EXPECT_NE(QIV::Popups::PopupTokens::Shown(manager->CurrentPopup()->Description, true).find("a[n]<b>@doNotSell"),
            std::string::npos);
}

// A wrongly typed phrase: the request popup stays up for another try, its field cleared, and the
// "shown" event it sends stands for a popup that is on screen.
TEST_F(LegalPopups, AWrongPhraseLeavesTheRequestPopupUpWithItsFieldCleared) {
  QIVLegal& legal = QIVLegal::Shared();
  legal.Init();
  legal.RequestMyDataWarningContinueTapped();
  Settle();
  ASSERT_EQ(manager->CurrentPopup()->name, "RequestMyDataRequest");
  Display().InputField()->SetText("retrieve data");
  PressButton(IndexOf(*manager->CurrentPopup(), "Send request"));
  Settle();
  EXPECT_TRUE(QIV::Popups::PopupManager::InPopup());
  EXPECT_EQ(manager->CurrentPopup()->name, "RequestMyDataRequest");
  EXPECT_EQ(Display().InputField()->Text(), "");
  EXPECT_EQ(QIV::Helpers::QIVAnalytics::Shared().SentCount("cLegalDataRequestShown"), 2);
  EXPECT_EQ(legal.Data.dataRequestStatus, QIV::Helpers::QIVDataRequestStatus::QIV_DATA_REQUEST_STATUS_NEVER_REQUESTED);
}
