// Popup assets as files: their format, how chains resolve, and what loading refuses.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Assets.h"
#include "sdk/popups/PopupAssets.h"

using QIV::Popups::Popup;
using QIV::Popups::PopupAssets;

namespace {

// The file name is built from the popup name, which is why the error checks below expect "P.json".
PopupAssets::LoadResult LoadOne(const std::string& text, const std::string& name = "P") {
  return PopupAssets::Load({{name, name + ".json", text}});
}

}  // namespace

TEST(PopupAssets, FilesHoldMembersInDeclarationOrderWithEnumsAsNumbers) {
  Popup p;
  p.Title = "T";
  p.InputKeyboardType = engine::KeyboardType::NumberPad;
  auto& b = p.Buttons.emplace_back();
  b.ButtonText = "Go";
  auto& call = b.Events.emplace_back();
  call.isEnabled = true;
  call.scriptType = QIV::Helpers::QIVFunctionEnums::QIVRateAndReview;
  call.QIVRateAndReview = QIV::Helpers::QIVRateAndReviewQIVFunctions::RequestAppRateFromPersonYesClicked;
  const auto j = PopupAssets::ToJson(p);
  std::vector<std::string> members;
  // Collects the names in the order in which the JSON holds them, so the comparison covers their
  // order as well as their presence.
  for (const auto& [k, v] : j.items()) members.push_back(k);
  EXPECT_EQ(members,
            (std::vector<std::string>{"DebugPopup", "Title", "Description", "DescriptionCopyable",
                                      "HasVariableReplacement", "IncludeInputField", "LargeInputField",
                                      "InputFieldPrompt", "InputKeyboardType", "Buttons", "Include2ButtonsPerRow"}));
  // Numbers like this one are what popup files contain. Moving an enum value would silently change
  // the meaning of files already written.
  EXPECT_EQ(j["InputKeyboardType"], 4);
  EXPECT_EQ(j["Buttons"][0]["Events"][0]["scriptType"], 1);
  EXPECT_EQ(j["Buttons"][0]["Events"][0]["QIVRateAndReview"], 2);

  const auto back = LoadOne(j.dump());
  // The message is built only when the check fails, so errors[0] is not touched on an empty list.
  ASSERT_TRUE(back.errors.empty()) << back.errors[0].Text();
  // Loads the dumped text and writes it out again; equal JSON on both sides shows that no member
  // was lost or altered on the way.
  EXPECT_EQ(PopupAssets::ToJson(*back.popups.at("P")), j);
}

TEST(PopupAssets, MissingMembersKeepTheirDefaults) {
  const auto r = LoadOne(R"({"Buttons": [{"ButtonText": "Ok"}]})");
  ASSERT_TRUE(r.errors.empty());
  const Popup& p = *r.popups.at("P");
  // The name comes from the load entry, as the JSON has no member for it.
  EXPECT_EQ(p.name, "P");
  EXPECT_TRUE(p.Title.empty());
  EXPECT_FALSE(p.Include2ButtonsPerRow);
  EXPECT_EQ(p.InputKeyboardType, engine::KeyboardType::Default);
  EXPECT_FALSE(p.Buttons[0].PersistsPopup);
  EXPECT_TRUE(p.Buttons[0].Events.empty());
}

TEST(PopupAssets, ChainsResolveByNameWhateverOrderTheFilesLoadIn) {
  // Each popup names the other, so whichever is read first refers to one that does not exist yet.
  // Links can be resolved only once all files are in.
  const auto r = PopupAssets::Load({{"A", "A.json", R"({"Buttons": [{"GoToNewPopup": true, "NewPopup": "B"}]})"},
                                    {"B", "B.json", R"({"Buttons": [{"GoToNewPopup": true, "NewPopup": "A"}]})"}});
  ASSERT_TRUE(r.errors.empty());
  EXPECT_EQ(r.popups.at("A")->Buttons[0].NewPopup, r.popups.at("B"));
  EXPECT_EQ(r.popups.at("B")->Buttons[0].NewPopup, r.popups.at("A"));
  // Two shared pointers in a ring would keep each other alive for good, so the links are cut by
  // hand.
  for (const auto& [name, p] : r.popups) p->Buttons[0].NewPopup.reset();  // the pair points at itself
}

TEST(PopupAssets, LoadRefusesBadMembersNamingTheirPointer) {
  // The pointer is the path to the refused member, with array positions as numbers:
  // "/Buttons/0/NewPopup" is the first button's target. It is empty when the document as a whole
  // is at fault. The last field is a fragment of the message, not its full text.
  struct Case {
    const char* text;
    const char* pointer;
    const char* says;
  };
  const Case cases[] = {
      {R"([1, 2])", "", "one JSON object"},
      {R"({"Title": )", "", "not JSON"},
      {R"({"Titel": "x"})", "/Titel", "unknown member"},
      {R"({"Title": 5})", "/Title", "expected text"},
      {R"({"InputKeyboardType": 13})", "/InputKeyboardType", "out of range"},
      {R"({"Buttons": [{"Events": [{"isEnabled": true, "scriptType": 7}]}]})", "/Buttons/0/Events/0/scriptType",
       "out of range"},
      {R"({"Buttons": [{"Events": [{"scriptType": 0, "QIVLegal": 99}]}]})", "/Buttons/0/Events/0/QIVLegal",
       "is not one of"},
      {R"({"Buttons": [{"GoToNewPopup": true, "NewPopup": "Nowhere"}]})", "/Buttons/0/NewPopup", "no popup named"},
      {R"({"Buttons": [{"GoToNewPopup": true}]})", "/Buttons/0/NewPopup", "no popup is named"},
      {R"({"Buttons": [{"GoToUrl": true, "AndroidUrl": "javascript:void"}]})", "/Buttons/0/AndroidUrl", "http"},
      {R"({"Buttons": [{"PersistsPopup": "yes"}]})", "/Buttons/0/PersistsPopup", "true or false"},
  };
  for (const Case& c : cases) {
    const auto r = LoadOne(c.text);
    // Exactly one error per case: a refused member must not set off further complaints about what
    // depends on it.
    ASSERT_EQ(r.errors.size(), 1u) << c.text;
    EXPECT_EQ(r.errors[0].file, "P.json");
    EXPECT_EQ(r.errors[0].pointer, c.pointer) << c.text;
    EXPECT_NE(r.errors[0].message.find(c.says), std::string::npos) << r.errors[0].Text();
  }
  // A refused event is dropped and a chain that does not resolve leads nowhere; the popup stays.
  const auto r = LoadOne(R"({"Buttons": [{"Events": [{"scriptType": 9}, {"isEnabled": true, "scriptType": 3,
                              "QIVUtilities": 1}], "GoToNewPopup": true, "NewPopup": "Nowhere"}]})");
  ASSERT_EQ(r.popups.count("P"), 1u);
  // Type 9 is out of range and takes only its own event with it; the event of type 3 beside it is
  // kept.
  EXPECT_EQ(r.popups.at("P")->Buttons[0].Events.size(), 1u);
  EXPECT_EQ(r.popups.at("P")->Buttons[0].NewPopup, nullptr);
}

TEST(PopupAssets, OversizedOrDeepFilesAreNotLoaded) {
  // One byte over the limit.
  EXPECT_EQ(LoadOne(std::string(PopupAssets::MAX_FILE_BYTES + 1, ' ')).popups.size(), 0u);
  EXPECT_EQ(LoadOne(std::string(5000, '[') + std::string(5000, ']')).popups.size(), 0u);
  std::string many = R"({"Buttons": [)";
  // Counts up to and including MAX_BUTTONS, so the list is one button too long. A comma goes
  // before each entry but the first.
  for (size_t i = 0; i <= PopupAssets::MAX_BUTTONS; ++i) many += std::string(i ? "," : "") + "{}";
  const auto r = LoadOne(many + "]}");
  // Unlike size and depth, which cost the whole file, too many buttons only cut the list back to
  // the limit, with a single error for it.
  EXPECT_EQ(r.popups.at("P")->Buttons.size(), PopupAssets::MAX_BUTTONS);
  EXPECT_EQ(r.errors.size(), 1u);
}

TEST(PopupAssets, TheShippedPopupsLoadCleanly) {
  const auto r = PopupAssets::LoadDirectory(engine::Assets::PathOf("popups"));
  for (const auto& e : r.errors) ADD_FAILURE() << e.Text();
  // A directory that loaded nothing would report no errors either, so two known names must be
  // present.
  EXPECT_EQ(r.popups.count("TermsAndPrivacy"), 1u);
  EXPECT_EQ(r.popups.count("LegalPopupData"), 1u);
}
