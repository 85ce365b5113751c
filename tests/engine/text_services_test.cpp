// The engine's services for text fields and links: input capture, typed text and composition, the
// web-only URL opener, the clipboard's cap.
#include <gtest/gtest.h>

#include "engine/Clipboard.h"
#include "engine/Input.h"
#include "engine/TextInput.h"
#include "engine/UrlOpener.h"
#include "engine/Utf8.h"

using namespace engine;

TEST(UrlOpener, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://tilestack.github.io/terms", true},
      {"HTTP://example.org", true},
      {"http://example.org/a?b=c#d", true},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"mailto:someone@example.org", false},
      {"intent://scan/#Intent;end", false},
      {"https://exa mple.org", false},
      {"https://example.org/\n--flag", false},
      {"example.org", false},
      {"", false},
  };
  std::vector<std::string> launched;
  // Stands in for the launcher and records each address that Open lets through. Since it returns
  // true, a false from Open means the address was refused before reaching it.
  UrlOpener::SetOpener([&](const std::string& url) {
    launched.push_back(url);
    return true;
  });
  for (const Case& c : cases) EXPECT_EQ(UrlOpener::Open(c.url), c.opens) << c.url;
  EXPECT_EQ(launched.size(), 3u);
  // The 20-character prefix puts this address 20 past MAX_LENGTH, though its scheme and host are
  // acceptable.
  EXPECT_FALSE(UrlOpener::Open("https://example.org/" + std::string(UrlOpener::MAX_LENGTH, 'a')));
  UrlOpener::Reset();
}

TEST(Input, ACaptureHidesPressesAndKeysFromAllButTheCapturingLayer) {
  Input in;
  // Captors are told apart by address, not by value: both ints are 0, yet releasing other must
  // leave layer in charge.
  const int layer = 0, other = 0;
  in.Capture(&layer);
  in.PushPointerDown({1, 1});
  in.PushKeyDown(Key::Escape);
  in.BeginFrame();
  EXPECT_FALSE(in.GetPointerDown() || in.GetPointerHeld() || in.GetKeyDown(Key::Escape));
  EXPECT_TRUE(in.RawPointerDown() && in.RawKeyDown(Key::Escape));
  in.Release(&other);  // not the captor: nothing changes
  EXPECT_TRUE(in.Captured());
  in.Release(&layer);
  // The press was never lifted, so ending the capture shows it as held at once, without another
  // BeginFrame.
  EXPECT_TRUE(in.GetPointerHeld());
}

TEST(Input, TypedTextAndCompositionArriveWithTheFrame) {
  Input in;
  in.PushText("ab");
  in.PushText("\xE2\x82\xAC");
  in.PushComposition("ni", 2);
  EXPECT_TRUE(in.Pending());
  in.BeginFrame();
  EXPECT_EQ(in.TextThisFrame(), "ab\xE2\x82\xAC");
  EXPECT_EQ(in.Composition(), "ni");
  EXPECT_TRUE(in.Active());
  in.BeginFrame();
  EXPECT_TRUE(in.TextThisFrame().empty());
  EXPECT_EQ(in.Composition(), "ni");                             // until the input method changes it
  // One byte past the cap drops the whole text; it is not cut to fit as the clipboard's is below.
  in.PushText(std::string(Input::MAX_TEXT_PER_FRAME + 1, 'x'));  // a flood is not taken
  in.BeginFrame();
  EXPECT_TRUE(in.TextThisFrame().empty());
}

TEST(Clipboard, TextPastItsCapIsCutAtACharacterBoundary) {
  std::string text(Clipboard::MAX_BYTES - 1, 'a');
  // The text is now MAX_BYTES + 2 long. Cutting right at the cap would keep only the first byte of
  // the character, so all three go and MAX_BYTES - 1 remain.
  text += "\xE2\x82\xAC";  // a three-byte character across the cap
  Clipboard::SetText(text);
  EXPECT_EQ(Clipboard::GetText(), std::string(Clipboard::MAX_BYTES - 1, 'a'));
  Clipboard::Reset();
  EXPECT_EQ(Clipboard::GetText(), "");
}

TEST(TextInput, BackendHearsStartsAndStopsOnce) {
  std::vector<bool> heard;
  TextInput::SetBackend([&](bool active, const Rect&, KeyboardType) { heard.push_back(active); });
  TextInput::Start({0, 0, 10, 10}, KeyboardType::NumberPad);
  TextInput::Start({0, 0, 10, 10}, KeyboardType::NumberPad);  // the same request again
  TextInput::Stop();
  TextInput::Stop();
  // Four calls give two reports: the repeated Start with the same request and the second Stop
  // change nothing and are not passed on.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  TextInput::Reset();
}
