// The popup system's rules as tables: body tokens, swipe directions and passcodes.
#include <gtest/gtest.h>

#include "engine/Utf8.h"
#include "sdk/popups/PopupCodeButton.h"
#include "sdk/popups/PopupTokens.h"

using QIV::Popups::PopupCodeButton;
using QIV::Popups::PopupTokens;
using QIV::Popups::SwipeStep;

namespace {

struct TokenCase {
  const char* description;
  bool replace;
  bool doNotSell;
  const char* requestId;
  bool consent;
  const char* shown;  // what the reader sees (markup removed)
};

}  // namespace

TEST(PopupTokens, ReplaceInTableOrderAndShowValuesAsWritten) {
  const TokenCase cases[] = {
      {"one[n]two", false, false, "", false, "one\ntwo"},
      {"Consent[n]@CONSENT_STATUS", true, false, "", true, "Consent\nyes"},
      {"Consent[n]@CONSENT_STATUS", true, false, "", false, "Consent\nno"},
      {"Consent[n]@CONSENT_STATUS", false, false, "", true, "Consent\n@CONSENT_STATUS"},  // replacement off
      {"Do not sell: @doNotSell", true, true, "", false, "Do not sell: Enabled"},
      {"Do not sell: @doNotSell", true, false, "", false, "Do not sell: Disabled"},
      {"Request @cDataRequestId.", true, false, "", false, "Request ."},  // no id: removed
      {"Request @cDataRequestId.", true, false, "R-42", false, "Request R-42."},
      {"<b>Bold</b> @doNotSell", true, true, "", false, "Bold Enabled"},  // the asset's own markup stays markup
      // A value is literal: tokens, line-break marks and tags inside it show as written.
      {"Id: @cDataRequestId", true, true, "@doNotSell[n]<b>x</b></noparse><color=#FF0000>", false,
       "Id: @doNotSell[n]<b>x</b></noparse><color=#FF0000>"},
      {"@cDataRequestId@CONSENT_STATUS", true, false, "@CONSENT_STATUS", true, "@CONSENT_STATUSyes"},
  };
  for (const TokenCase& c : cases) {
    PopupTokens::SetSources(
        {[&] { return c.doNotSell; }, [&] { return std::string(c.requestId); }, [&] { return c.consent; }});
    EXPECT_EQ(PopupTokens::Shown(c.description, c.replace), c.shown) << c.description << " / " << c.requestId;
  }
  PopupTokens::Reset();
  EXPECT_EQ(PopupTokens::Shown("@doNotSell @cDataRequestId@CONSENT_STATUS", true), "Disabled no");  // no legal helper
}

TEST(PopupCodeButton, SwipesAreTheNearestAxisOfTheMovement) {
  struct Case {
    engine::Vec2 from, to;
    SwipeStep swipe;
  };
  const Case cases[] = {
      {{100, 100}, {100, 100}, {0, 0}},          // a press without movement
      {{100, 100}, {100.000001f, 100}, {0, 0}},  // shorter than 0.00001
      {{100, 100}, {180, 110}, {1, 0}},          // right
      {{100, 100}, {20, 90}, {-1, 0}},           // left
      {{100, 100}, {110, 180}, {0, 1}},          // up (screen y grows upwards)
      {{100, 100}, {90, 20}, {0, -1}},           // down
      {{100, 100}, {150, 150}, {0, 1}},          // an exact diagonal counts as vertical
      {{100, 100}, {151, 150}, {1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PopupCodeButton::SwipeOf(c.from, c.to), c.swipe) << c.to.x << "," << c.to.y;
  }
}

TEST(PopupCodeButton, PasscodeMatchesOnlyTheLastSwipesInOrder) {
  const std::vector<SwipeStep> code{{0, 1}, {0, 1}, {0, -1}};
  struct Case {
    std::vector<SwipeStep> passcode, swipes;
    bool matches;
  };
  const Case cases[] = {
      {{}, {}, false},  // an empty passcode never matches
      {{}, {{0, 0}}, false},
      {code, {{0, 1}, {0, -1}}, false},  // fewer swipes than the code
      {code, {{0, 1}, {0, 1}, {0, -1}}, true},
      {code, {{1, 0}, {0, 1}, {0, 1}, {0, -1}}, true},   // an earlier stray swipe
      {code, {{0, 1}, {0, 1}, {0, -1}, {0, 0}}, false},  // a press after the code
      {code, {{0, -1}, {0, 1}, {0, 1}}, false},          // the right swipes in the wrong order
  };
  for (const Case& c : cases) {
    PopupCodeButton b;
    b.passcode = c.passcode;
    for (const SwipeStep& s : c.swipes) {
      b.OnPointerDown({0, 0});
      b.OnPointerUp({static_cast<float>(s.x * 50), static_cast<float>(s.y * 50)});
    }
    EXPECT_EQ(b.CheckPasscode(), c.matches) << c.swipes.size() << " swipes";
    EXPECT_LE(b.pastSwipes.size(), c.passcode.size() + 1);  // the queue keeps one more than the code
  }
}
