// The developer popups: what their buttons store, what the dump hides, which tags are taken.
#include <gtest/gtest.h>

#include "sdk/ads/AdNetworkConfig.h"
#include "sdk/ads/AdServices.h"
#include "sdk/ads/SimulatedAdNetwork.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/popups/QIVFunctionCaller.h"
#include "sdk/helpers/QIVScratchPad.h"
#include "sdk/helpers/QIVUniquesBridge.h"
#include "sdk/helpers/DevModePopups.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/popups/PopupDisplay.h"
#include "sdk/popups/PopupInputField.h"
#include "sdk/popups/PopupTokens.h"
#include "sdk/saving/QIVSave.h"
#include "tests/sdk/support/PopupFixture.h"

using QIV::Helpers::QIVAnalytics;
using QIV::Helpers::QIVFunctionCaller;
using QIV::Helpers::QIVFunctionEnums;
using QIV::Popups::DevModePopups;
using QIV::Popups::PopupManager;
using QIV::Saving::QIVSave;
using tilestack::testing::PopupFixture;

namespace {

class DevMode : public PopupFixture {
 protected:
  void TearDown() override {
    DevModePopups::Reset();
    PopupFixture::TearDown();
  }
  // Presses button i of the popup on screen as a tester does, and lets it play out.
  void Press(int i) {
    manager->ClickPopupButton(i);
    Settle();
  }
  // Empty when no popup was ever shown. The manager keeps its current popup after hiding it, so a
  // title here does not prove that the popup is still up.
  std::string Title() const { return manager->CurrentPopup() ? manager->CurrentPopup()->Title : ""; }
};

TEST_F(DevMode, TheInternalPopupListsItsThirteenButtonsAndEnablesDevModeThroughTheDispatcher) {
  QIVAnalytics::Shared().Data.qivTestTag = ",<b>x,";  // shown as typed, never as markup
  DevModePopups::ShowDevModePopup();
  Settle();
  const auto popup = manager->CurrentPopup();
  ASSERT_EQ(popup->Buttons.size(), 13u);
  EXPECT_EQ(popup->Buttons.front().ButtonText, "Enable Dev Mode");
  EXPECT_EQ(popup->Buttons[8].ButtonText, "AL Mediation Debugger");
  EXPECT_EQ(popup->Buttons.back().ButtonText, "Cancel");
  // The expected text goes through PopupTokens::Literal because the tag holds a <b> of its own,
  // which must not be read as markup like the <b> around the label.
  EXPECT_NE(popup->Description.find("<b>qivTestTag:</b> " + QIV::Popups::PopupTokens::Literal(",<b>x,")),
            std::string::npos);
  EXPECT_NE(popup->Description.find("<b>Mediator:</b> NOT_SET"), std::string::npos);  // no ad helper here
  EXPECT_EQ(QIVAnalytics::Shared().SentCount("cDevModeDialogShown"), 1);
  Press(0);
  // The fallback is the opposite of the expected value in these loads, so a key that was never
  // written fails the check instead of passing by luck.
  EXPECT_TRUE(QIVSave::LoadBool("isDevModeEnabled", false));
  EXPECT_TRUE(QIVSave::LoadBool("QIVDebug.SHOW_DEBUG_LOGS", false));
  DevModePopups::ShowDevModePopup();
  Settle();
  Press(1);
  // An erased key would give the fallback true, so this passes only when false itself was stored.
  EXPECT_FALSE(QIVSave::LoadBool("isDevModeEnabled", true));
}

TEST_F(DevMode, AdModeButtonsStoreZeroTwoOneAndMediatorButtonsTheirNames) {
  // The stored mode is not the button index: button 1 stores 2 and button 2 stores 1. A handler
  // that simply saved its index would pass the first row and fail the other two.
  const struct {
    int button;
    int storedMode;
    const char* mediator;
  } cases[] = {{0, 0, "AppDefault"}, {1, 2, "APPLOVIN"}, {2, 1, "ADMOB"}};
  for (const auto& c : cases) {
    QIVFunctionCaller::CallMethod(QIVFunctionEnums::QIVUtilities, "ChangeAdModePopupButtonClicked", c.button);
    QIV::Helpers::QIVDebug::Reset();
    // The fallback -1 is none of the modes in the table, so a mode that was not saved cannot look
    // like a match.
    EXPECT_EQ(QIVSave::LoadInt("qivAdsMode", -1), c.storedMode) << c.button;
    QIVFunctionCaller::CallMethod(QIVFunctionEnums::QIVUtilities, "ChangeMediatorPopupButtonClicked", c.button);
    EXPECT_EQ(QIVSave::LoadString(DevModePopups::DEV_MEDIATOR_KEY), c.mediator) << c.button;
  }
  // Cancel changes nothing.
  QIVFunctionCaller::CallMethod(QIVFunctionEnums::QIVUtilities, "ChangeAdModePopupButtonClicked", 3);
  QIVFunctionCaller::CallMethod(QIVFunctionEnums::QIVUtilities, "ChangeMediatorPopupButtonClicked", 3);
  QIV::Helpers::QIVDebug::Reset();
  // The last table row, button 2, left mode 1 and "ADMOB" in the store. Both must outlive a press
  // of button 3.
  EXPECT_EQ(QIVSave::LoadInt("qivAdsMode", -1), 1);
  EXPECT_EQ(QIVSave::LoadString(DevModePopups::DEV_MEDIATOR_KEY), "ADMOB");
}

TEST_F(DevMode, EachGroupButtonSetsItsNumberAndCancelLeavesIt) {
  QIVAnalytics::PersistentData& d = QIVAnalytics::Shared().Data;
  // Each row ties a dispatcher method name to the address of the field it must change in the live
  // record, so a handler wired to the wrong group leaves its own field unchanged and fails.
  const struct {
    const char* method;
    int32_t* field;
  } groups[] = {{"ChangeGroupPopupButtonClicked", &d.qivGroup},
                {"ChangeGroupSubPopupButtonClicked", &d.qivGroupSub},
                {"ChangeGroupSubSubPopupButtonClicked", &d.qivGroupSubSub},
                {"ChangeGroupSub3PopupButtonClicked", &d.qivGroupSub3},
                {"ChangeGroupSub4PopupButtonClicked", &d.qivGroupSub4}};
  for (const auto& g : groups) {
    QIVFunctionCaller::CallMethod(QIVFunctionEnums::QIVUtilities, g.method, 9);
    // The group is the button index plus one: index 9 stores 10 and index 0 stores 1. Index 10,
    // one past the numbers, is Cancel and must keep the 10.
    EXPECT_EQ(*g.field, 10) << g.method;
    QIVFunctionCaller::CallMethod(QIVFunctionEnums::QIVUtilities, g.method, 10);  // Cancel
    EXPECT_EQ(*g.field, 10) << g.method;
    QIVFunctionCaller::CallMethod(QIVFunctionEnums::QIVUtilities, g.method, 0);
    EXPECT_EQ(*g.field, 1) << g.method;
  }
  // From the public popup: "Change Group Sub 3" opens the popup for that group.
  DevModePopups::ShowPublicDevModePopup();
  Settle();
  // The rounds above left every group at 1, so the 5 expected at the end can only come from the
  // popup opened here.
  Press(3);
  EXPECT_EQ(Title(), "Change Group Sub 3");
  // Ten numbers and Cancel.
  EXPECT_EQ(manager->CurrentPopup()->Buttons.size(), 11u);
  Press(4);  // "5"
  EXPECT_EQ(d.qivGroupSub3, 5);
}

// A tag list needs a comma at both ends and at least one tag, and no tag may be empty. So ",,"
// fails although it is framed, and ",ab,,cd," fails for the gap in its middle. A space or a
// semicolon inside a tag is refused as well.
TEST(DevModeTestTag, OnlyCommaFramedTagsAreTaken) {
  const struct {
    const char* tag;
    bool ok;
  } cases[] = {{",ab12,", true},  {",ab12,cd34,", true}, {",gf02,", true}, {"ab12", false}, {",ab12", false},
               {"ab12,", false},  {",,", false},         {",", false},      {"", false},     {",a b,", false},
               {",ab,,cd,", false}, {",ab;cd,", false}};
  for (const auto& c : cases) EXPECT_EQ(DevModePopups::IsValidTestTag(c.tag), c.ok) << c.tag;
}

TEST_F(DevMode, ATypedTagIsStoredAsTypedAndOneWithoutCommasIsCalledOut) {
  QIVAnalytics::Shared().Data.qivTestTag = ",old1,";
  for (const auto& [typed, warned] : std::vector<std::pair<std::string, bool>>{{"new1", true}, {",new1,", false}}) {
    DevModePopups::ShowChangeTestTagPopUp();
    Settle();
    ASSERT_NE(Display().InputField(), nullptr);
    Display().InputField()->SetText(typed);
    Press(0);
    Settle();
    EXPECT_EQ(QIVAnalytics::Shared().TestTag(), typed);
    EXPECT_NE(QIV::Saving::QIVSave::LoadString(QIVAnalytics::SAVE_KEY).find("\"qivTestTag\":\"" + typed + "\""),
              std::string::npos)
        << "saved";
    EXPECT_EQ(QIV::Popups::PopupManager::InPopup(), warned) << typed;
    if (warned) {
      EXPECT_NE(manager->Display().DescriptionBox()->text.find("matches no group"), std::string::npos);
    }
    manager->HidePopup();
    Settle();
  }
}

// The name decides whether a value is masked; its length decides how much is left. "abcdefghijk"
// under afDevKey keeps its last four characters, while the five of "short" give no tail at all,
// since four of them would nearly spell it out. An empty secret stays empty, so a tester can see
// that it is not set.
TEST(DevModeMask, KeysAndSecretsAreMaskedAndOtherValuesShown) {
  const struct {
    const char* name;
    const char* value;
    const char* shown;
  } cases[] = {{"APPLOVIN_KEY", "sdk-key-0123456789", "****6789"},
               {"afDevKey", "abcdefghijk", "****hijk"},
               {"clientSecret", "short", "****"},
               {"authToken", "", ""},
               {"qivId", "a1b2c3", "a1b2c3"},
               {"cLTGamesWon", "12", "12"}};
  for (const auto& c : cases) EXPECT_EQ(DevModePopups::MaskedValue(c.name, c.value), c.shown) << c.name;
}

// Hooks whose record holds a key, as a maker's might.
class KeyedHooks : public QIV::Helpers::QIVUniquesBridge {
 public:
  // The key lies one level down, inside "partner", so masking has to descend into nested objects
  // and not just look at the top-level members.
  std::string GetPersistentDataJson() const override {
    return R"({"cLTGamesWon":3,"partner":{"apiKey":"secret-value-9876"}})";
  }
};

TEST_F(DevMode, ThePropertyDumpShowsTheRecordsButNeverASecret) {
  KeyedHooks hooks;
  // Init is given the address of a local, so the Reset at the end must run before hooks goes out
  // of scope. The checks between are EXPECT, which lets a failed one still reach that Reset.
  QIV::Helpers::QIVUniquesBridge::Init(&hooks);
  QIVAnalytics::Shared().Data.qivId = "tester-id";
  const std::vector<std::string> lines = DevModePopups::HelperPropertyLines();
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  EXPECT_NE(all.find("Property Dump QIVAnalytics Data: "), std::string::npos);
  EXPECT_NE(all.find("tester-id"), std::string::npos);
  EXPECT_NE(all.find("Property Dump QIVUniques Data: "), std::string::npos);
  // The hook's JSON has no space after the colon but the dump does: the record is parsed and
  // written out again rather than passed through as text.
  EXPECT_NE(all.find("\"cLTGamesWon\": 3"), std::string::npos);
  EXPECT_EQ(all.find("secret-value"), std::string::npos) << all;
  // Of "secret-value-9876" only the last four characters may remain, which also shows that the
  // member was masked and not left out.
  EXPECT_NE(all.find("****9876"), std::string::npos);
  QIV::Helpers::QIVUniquesBridge::Reset();
}

TEST_F(DevMode, CrashSavesTheRecordsBeforeItEnds) {
  bool crashed = false;
  // Replaces the action that ends the process, so the test lives on to look at the store.
  DevModePopups::crashAction = [&] { crashed = true; };
  QIVAnalytics::Shared().Data.qivTestTag = ",kept,";
  DevModePopups::DevModePopupButtonClicked(3);
  EXPECT_TRUE(crashed);
  // The tag was set only in the in-memory record, so finding it in the stored text means that the
  // button handler saved the record.
  EXPECT_NE(QIVSave::LoadString("SavedAppData-QIVAnalytics").find(",kept,"), std::string::npos);
}

TEST_F(DevMode, ConsentInfoReadsTheStoredConsentValues) {
  QIVSave::SaveString("IABTCF_PurposeConsents", "1111");
  const auto popup = DevModePopups::ConsentAndPrivacyInfoPopup();
  EXPECT_EQ(popup->Title, "Consent and Privacy Info");
  // The leading line break in each search ties the key to the start of its own line.
  EXPECT_NE(popup->Description.find("\nIABTCF_PurposeConsents: 1111"), std::string::npos);
  // Nothing in this test stores the next three values, so they show their fallbacks: qiv_null for
  // text, -1 for a number and False for a switch.
  EXPECT_NE(popup->Description.find("\nIABTCF_PublisherConsent: qiv_null"), std::string::npos);
  EXPECT_NE(popup->Description.find("\nIABTCF_gdprApplies ID: -1"), std::string::npos);
  EXPECT_NE(popup->Description.find("\ndoNotSell: False"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(DevMode, TheStoreSelfTestReadsBackEveryTypeItWrote) {
  // Loading before anything is saved gives the fallbacks, False and -1, so the values read after
  // SaveTest must come from the store.
  const std::vector<std::string> before = QIV::Helpers::QIVScratchPad::LoadTest();
  EXPECT_EQ(before.front(), "LoadTest: testBool False");
  EXPECT_EQ(before[1], "LoadTest: testInt -1");
  QIV::Helpers::QIVScratchPad::SaveTest();
  const std::vector<std::string> after = QIV::Helpers::QIVScratchPad::LoadTest();
  // ASSERT, because the lines below index into the list.
  ASSERT_EQ(after.size(), 11u);
  EXPECT_EQ(after[0], "LoadTest: testBool True");
  EXPECT_EQ(after[3], "LoadTest: testIntSmall 29772");
  // 2972.21875 is 2972 and 7/32, which a float holds exactly, so the printed text can be compared
  // in full.
  EXPECT_EQ(after[6], "LoadTest: testFloatSmall 2972.21875");
  // These 21 significant digits are more than a double can carry, so the value must not pass
  // through one on its way to the store and back.
  EXPECT_EQ(after[7], "LoadTest: testDecimal 209327271.293288616111");
  EXPECT_EQ(after[9], R"(LoadTest: testListAnimals ["bird","dog"])");
  // Looks for the leading digits only; a float printed in full can carry more behind them.
  EXPECT_NE(after[8].find("\"subKey2\":0.000199999"), std::string::npos) << after[8];  // a float
}

}  // namespace

namespace {

TEST_F(DevMode, TheMediationDebuggerListsTheSimulatedNetworksUnits) {
  int64_t now = 0;
  QIV::Services::SimulatedAdNetwork::Environment env;
  // The network reads its time from the local variable, so the test moves the clock by hand
  // instead of waiting.
  env.nowMs = [&now] { return now; };
  QIV::Services::AdServices::Use(
      std::make_unique<QIV::Services::SimulatedAdNetwork>(QIV::Services::AdNetworkConfig::NoFill(), env), nullptr);
  QIV::Services::AdMediationService& network = *QIV::Services::AdServices::Mediation();
  network.InitializeSdk("key");
  now = 60000;  // past any start-up latency
  // Pump lets the network notice that the clock has moved. The units are requested only after the
  // ASSERT has shown that initialisation is complete.
  network.Pump();
  ASSERT_TRUE(network.IsInitialized());
  QIV::Services::AdServices::Mediation()->LoadInterstitial("inter-1");
  QIV::Services::AdServices::Mediation()->LoadRewardedAd("reward-1");
  DevModePopups::ShowDevModePopup();
  Settle();
  // Index 8 is "AL Mediation Debugger", as the button list in the first test of this fixture
  // shows.
  Press(8);
  EXPECT_EQ(Title(), "Mediation Debugger");
  const std::string& text = manager->CurrentPopup()->Description;
  EXPECT_NE(text.find("INTER inter-1"), std::string::npos) << text;
  EXPECT_NE(text.find("REWARDED reward-1"), std::string::npos) << text;
  QIV::Services::AdServices::Reset();
}

}  // namespace
