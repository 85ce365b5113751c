#include <gtest/gtest.h>

#include <functional>

#include <cmath>

#include "engine/LayoutReporter.h"
#include "engine/Scene.h"
#include "tests/sdk/support/PopupFixture.h"

using QIV::Popups::Popup;
using QIV::Popups::PopupManager;
using tilestack::testing::PopupFixture;

namespace {

// Collects what the scene would draw and counts the items on the given layer or higher. With the
// popup layer as the limit, 0 means that a hidden popup draws nothing.
int DrawnAtOrAbove(const engine::Scene& scene, int layer) {
  engine::DrawList list;
  scene.CollectDraws(list);
  int n = 0;
  for (const auto& item : list.items) n += item.sortingLayer >= layer ? 1 : 0;
  return n;
}

}  // namespace

TEST_F(PopupFixture, RunTimePopupShowsOnTheStackAndItsButtonCallsBack) {
  // -1 is no button's index, so a callback that never ran cannot pass for a press of button 0.
  int pressed = -1;
  auto popup = Popup::Make("Question", "A title", "Some text");
  popup->AddButton("No", [&](int i) { pressed = i; });
  popup->AddButton("Yes", [&](int i) { pressed = i; });
  EXPECT_FALSE(PopupManager::InPopup());
  EXPECT_EQ(DrawnAtOrAbove(*scene, QIV::Popups::PopupDisplay::SORTING_LAYER), 0);

  manager->ShowPopup(popup);
  EXPECT_TRUE(PopupManager::InPopup());  // at once, before the animation
  EXPECT_EQ(ScreenOnTop(), "Question");
  Settle();
  EXPECT_GT(DrawnAtOrAbove(*scene, QIV::Popups::PopupDisplay::SORTING_LAYER), 4);  // panel, background, texts, buttons

  // The callback receives the button's own index, 1 for the second one added, and runs before the
  // hide animation has finished.
  PressButton(1);
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(PopupManager::InPopup());  // until the hide animation ends
  Settle();
  EXPECT_FALSE(PopupManager::InPopup());
  EXPECT_EQ(manager->CurrentPopup(), popup);  // kept after hiding
}

TEST_F(PopupFixture, WhileUpThePopupSwallowsEveryPressAndKey) {
  auto popup = Popup::Make("Swallow", "Title", "");
  popup->AddButton("Close");
  manager->ShowPopup(popup);
  Settle();
  scene->input().PushPointerDown(ToScreen({0, -7}));
  scene->input().PushKeyDown(engine::Key::Escape);
  Step();
  EXPECT_FALSE(scene->input().GetPointerDown());
  EXPECT_FALSE(scene->input().GetKeyDown(engine::Key::Escape));
  // The raw query still sees the press. Without this check, the two false answers above could also
  // mean that the input never arrived.
  EXPECT_TRUE(scene->input().RawPointerDown());
  // Lifts the pointer again, so that no press is left held when the popup goes away.
  scene->input().PushPointerUp(ToScreen({0, -7}));
  Step();
  manager->HidePopup();
  Settle();
  scene->input().PushKeyDown(engine::Key::Escape);
  Step();
  // The same key that was swallowed above now gets through, so the block ends together with the
  // popup.
  EXPECT_TRUE(scene->input().GetKeyDown(engine::Key::Escape));
}

TEST_F(PopupFixture, OnANotchedScreenThePopupStaysInsideTheSafeArea) {
  scene->screen().Set(390, 844, 96, 120, 90);  // a deep notch and a tall home indicator
  // Two words of 900 characters and six buttons ask for far more height than the screen has, so
  // the fitting has to do real work.
  auto popup = Popup::Make("Long", "A title", std::string(900, 'x') + " " + std::string(900, 'y'));
  for (int i = 0; i < 6; ++i) popup->AddButton("Button " + std::to_string(i));
  manager->ShowPopup(popup);
  Settle();
  const auto& bg = *manager->Display().Background();
  const engine::Vec2 half = bg.size * 0.5f;
  // The edge points go through the background's own transform, so any scale used to fit the popup
  // is counted. Screen y grows upward here, which makes the top edge the larger number.
  const engine::Vec2 top = scene->camera().WorldToScreenPoint(bg.transform().TransformPoint({0, half.y}));
  const engine::Vec2 bottom = scene->camera().WorldToScreenPoint(bg.transform().TransformPoint({0, -half.y}));
  const engine::Rect& safe = scene->screen().safeArea;
  // Half a pixel of slack for rounding.
  EXPECT_LE(top.y, safe.y + safe.height + 0.5f);
  EXPECT_GE(bottom.y, safe.y - 0.5f);
  EXPECT_GT(top.y - bottom.y, 100);  // still a popup, not a speck
}

namespace {

std::shared_ptr<Popup> WithButtons(const char* name, int n, const char* title = "Title", const char* body = "Body") {
  auto p = Popup::Make(name, title, body);
  for (int i = 0; i < n; ++i) p->AddButton("B" + std::to_string(i));
  return p;
}

// The position is relative to the parent, so button positions can be compared with the display
// settings without the parent's scale coming in.
engine::Vec3 At(const QIV::Popups::PopupDisplay& d, int i) { return d.ButtonView(i)->transform().localPosition; }

}  // namespace

TEST_F(PopupFixture, ElevenButtonsGoTwoPerRowWithTheLastAloneOnAFullRow) {
  auto popup = WithButtons("Eleven", 11);
  manager->ShowPopup(popup);
  Settle();
  // The test never sets the flag. Showing the popup writes it onto the popup object itself, not
  // only into the layout.
  EXPECT_TRUE(popup->Include2ButtonsPerRow);  // forced, and the popup keeps it
  const auto& s = Display().displaySettings;
  // Walks the full rows (0,1) to (8,9). The two buttons of a row share their y and mirror each
  // other around x = 0.
  for (int i = 0; i < 10; i += 2) {
    EXPECT_FLOAT_EQ(At(Display(), i).y, At(Display(), i + 1).y) << i;
    EXPECT_LT(At(Display(), i).x, 0);
    EXPECT_GT(At(Display(), i + 1).x, 0);
    EXPECT_FLOAT_EQ(At(Display(), i).x, -At(Display(), i + 1).x);
  }
  EXPECT_FLOAT_EQ(At(Display(), 10).x, 0);
  // Button 8 stands in the row just above button 10, so their distance is one row step: a button's
  // height plus the vertical padding.
  EXPECT_FLOAT_EQ(At(Display(), 8).y - At(Display(), 10).y, s.ButtonYSize + s.ButtonPadding.y);
  const float half = Display().ButtonView(0)->Size().x;
  // The lone button covers both halves and the gap between them: with halves of 3 and a gap of 1
  // it would be 7 wide.
  EXPECT_FLOAT_EQ(Display().ButtonView(10)->Size().x, 2 * half + s.HorizontalButtonPadding);  // the row's full width
}

TEST_F(PopupFixture, WithoutTitleOrBodyThereIsNoDividerAndButtonsStartAtTheTop) {
  manager->ShowPopup(WithButtons("Bare", 2, "", ""));
  Settle();
  EXPECT_FALSE(Display().Divider()->gameObject().activeSelf());
  EXPECT_FALSE(Display().TitleBox()->gameObject().activeSelf());
  // Positions are button centres and y falls from 0 at the top, so a button flush with the top
  // sits at minus half its height.
  EXPECT_FLOAT_EQ(At(Display(), 0).y, -Display().displaySettings.ButtonYSize / 2);
  // The display is reused without a hide in between, so parts switched off for the bare popup have
  // to come back on.
  manager->ShowPopup(WithButtons("Titled", 2));
  Step();
  EXPECT_TRUE(Display().Divider()->gameObject().activeSelf());
}

TEST_F(PopupFixture, MoreButtonsThanViewsGrowThePoolAndTallContentIsFittedToTheScreen) {
  // Three times the views the display begins with, so it has to add more while it lays out this
  // popup.
  const int n = QIV::Popups::PopupDisplay::DEFAULT_BUTTON_VIEWS * 3;
  manager->ShowPopup(WithButtons("Many", n));
  Settle();
  EXPECT_GE(Display().ButtonViewCount(), n);
  EXPECT_TRUE(Display().ButtonView(n - 1)->gameObject().activeSelf());
  // 21 rows do not fit a phone screen: the whole popup is scaled to the height it may take.
  const float limit = Display().CanvasSize().y - 2 * Display().displaySettings.YPadding;
  EXPECT_LT(Display().ResizerScale(), 1.0f);
  // The content height is measured before scaling, so height times scale must land on the limit.
  // Content 40 high with a limit of 30 would need a scale of 0.75.
  EXPECT_NEAR(Display().ContentHeight() * Display().ResizerScale(), limit, 0.01f);
}

TEST_F(PopupFixture, AChainedPopupReplacesTheCurrentOneWithoutAHide) {
  auto second = WithButtons("Second", 1);
  auto first = WithButtons("First", 1);
  // The flag and the target are separate fields, and the test sets both to make the button lead
  // on.
  first->Buttons[0].GoToNewPopup = true;
  first->Buttons[0].NewPopup = second;
  int closes = 0;
  auto sub = manager->OnPopupClose.Subscribe([&] { ++closes; });
  manager->ShowPopup(first);
  Settle();
  PressButton(0);
  Settle();
  EXPECT_EQ(ScreenOnTop(), "Second");
  // The stack already names the second popup, but listeners must not hear of a close, because the
  // display never went away.
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(Display().gameObject().activeSelf());
}

TEST_F(PopupFixture, AButtonWhoseEventShowsAnotherPopupDoesNotHideIt) {
  auto other = WithButtons("Other", 1);
  auto first = Popup::Make("First", "Title", "");
  // The handler runs while the press on the first popup is still being dealt with. The closing
  // that normally follows a press must then leave the newly shown popup alone.
  first->AddButton("Go", [&](int) { manager->ShowPopup(other); });
  manager->ShowPopup(first);
  Settle();
  PressButton(0);
  Settle();
  EXPECT_TRUE(PopupManager::InPopup());
  EXPECT_EQ(ScreenOnTop(), "Other");
}

TEST_F(PopupFixture, PressesOutOfRangeOrWithNoPopupUpAreIgnored) {
  int pressed = 0;
  auto popup = Popup::Make("One", "Title", "");
  popup->AddButton("Only", [&](int) { ++pressed; });
  manager->ClickPopupButton(0);  // nothing shown yet
  manager->ShowPopup(popup);
  Settle();
  // The popup has a single button, so 1 is just past the end and -1 before the start. Neither may
  // close it.
  manager->ClickPopupButton(1);
  manager->ClickPopupButton(-1);
  EXPECT_TRUE(PopupManager::InPopup());
  manager->ClickPopupButton(0);
  Settle();
  // The manager still holds this popup after hiding it, so a check for a missing popup would not
  // be enough; whether one is up has to count.
  manager->ClickPopupButton(0);  // hidden now: the kept popup does not answer
  // Five presses were made and one was valid.
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(PopupManager::InPopup());
}

TEST_F(PopupFixture, PasscodesSwipedBeforeClosingOpenTheDeveloperPopups) {
  struct Case {
    float side;  // left half: the internal code; right half: the public one
    std::vector<engine::Vec2> swipes;
    const char* opens;
  };
  const engine::Vec2 up{0, 2}, down{0, -2}, right{2, 0}, left{-2, 0};
  const Case cases[] = {
      {-0.5f, {up, up, down, down}, "DevModePopup"},
      {0.5f, {right, left, right, left}, "PublicDevModePopup"},
      {-0.5f, {up, up, down}, ""},  // one swipe short: the button just closes
  };
  for (const Case& c : cases) {
    manager->ShowPopup(WithButtons("Closable", 1));
    Settle();
    // The half of the background on which the swipes begin picks the code: -0.5 is a point on the
    // left, 0.5 one on the right.
    const engine::Vec2 at = BackgroundPoint(c.side);
    // Each swipe starts from the same point again, so four of them stay on the same half whatever
    // their directions.
    for (const engine::Vec2& d : c.swipes) Drag(at, at + d);
    PressButton(0);
    Settle();
    // The code takes effect when the button is pressed, not on the last swipe. With nothing up
    // afterwards the expected name is empty.
    EXPECT_EQ(PopupManager::InPopup() ? ScreenOnTop() : "", c.opens);
    EXPECT_TRUE(manager->codeButtonInternal.pastSwipes.empty());  // cleared either way
    // After a complete code a developer popup is up and has to go before the next case begins.
    manager->HidePopup();
    Settle();
  }
}

TEST_F(PopupFixture, AnimationsRunOnUnscaledTimeAndAZeroDurationShowsAtOnce) {
  scene->time().SetTimeScale(0);  // the game is paused
  manager->ShowPopup(WithButtons("Paused", 1));
  Settle();
  // With the time scale at 0, scaled time stands still, and an animation that used it would never
  // get here.
  EXPECT_FLOAT_EQ(Display().transform().localScale.x, 1);
  manager->HidePopup();
  Settle();
  EXPECT_FALSE(PopupManager::InPopup());
  manager->animateDuration = 0;
  manager->ShowPopup(WithButtons("Instant", 1));
  // A single Step has to bring the popup to full scale when the duration is 0. The game is still
  // paused at this point.
  Step();
  EXPECT_FLOAT_EQ(Display().transform().localScale.x, 1);
  EXPECT_FALSE(manager->Animating());
}

TEST_F(PopupFixture, CopyingTheBodyCopiesTheTextAsShown) {
  // The first source answers @doNotSell, where true shows as "Enabled", and the second answers
  // @cDataRequestId. The third stays empty because the body does not need it.
  QIV::Popups::PopupTokens::SetSources({[] { return true; }, [] { return std::string("R-7"); }, {}});
  auto popup = Popup::Make("Copy", "Title", "<b>Id</b> @cDataRequestId[n]Sell: @doNotSell");
  popup->DescriptionCopyable = true;
  popup->HasVariableReplacement = true;
  popup->AddButton("Close");
  manager->ShowPopup(popup);
  Settle();
  const auto* d = Display().DescriptionBox();
  Tap(d->transform().position().XY() + engine::Vec2{0, -0.2f});
  // The copy holds what a player reads: the <b> tags are gone, [n] has become a line break and
  // both tokens are filled in.
  EXPECT_EQ(engine::Clipboard::GetText(), "Id R-7\nSell: Enabled");
  // Changed on the popup while it is up, so the manager has to look at the flag when it copies.
  // The marker text shows whether the clipboard was touched.
  popup->DescriptionCopyable = false;
  engine::Clipboard::SetText("before");
  manager->TryCopyDescription();
  EXPECT_EQ(engine::Clipboard::GetText(), "before");
}

TEST_F(PopupFixture, LinksInTheBodyOpenOnlyWebAddresses) {
  int termsTapped = 0;
  QIV::Helpers::QIVFunctionCaller::Register(QIV::Helpers::QIVFunctionEnums::QIVLegal, "TermsAndPrivacyTermsTapped",
                                            [&](int) { ++termsTapped; });
  // The link carries an id, not an address. The display's link handler holds the URL for it, and
  // the tap also reaches the function registered above.
  auto popup = Popup::Make("Terms", "Title", "<link=TermsOfService>Terms of Service</link>");
  popup->AddButton("Close");
  manager->ShowPopup(popup);
  Settle();
  Tap(Display().DescriptionBox()->transform().position().XY() + engine::Vec2{0, -0.2f});
  EXPECT_EQ(termsTapped, 1);
  ASSERT_EQ(engine::UrlOpener::Opened().size(), 1u);
  EXPECT_EQ(engine::UrlOpener::Opened()[0], Display().Hyperlinks()->termsOfServiceURL);
  EXPECT_TRUE(PopupManager::InPopup());  // a link is not a button
}

TEST_F(PopupFixture, TheInputFieldTakesTypedTextUpToOneHundredCharacters) {
  auto popup = Popup::Make("Zip", "Zip code", "");
  popup->IncludeInputField = true;
  popup->InputKeyboardType = engine::KeyboardType::NumberPad;
  popup->AddButton("Check");
  manager->ShowPopup(popup);
  Settle();
  EXPECT_TRUE(engine::TextInput::Active());
  EXPECT_EQ(engine::TextInput::Requested(), engine::KeyboardType::NumberPad);
  scene->input().PushText("9021");
  scene->input().PushComposition("0", 1);  // an input method still composing
  Step();
  // Text still being composed is not part of the value: the field reports "9021", while its label
  // already shows "90210".
  EXPECT_EQ(PopupManager::GetInputField(), "9021");
  EXPECT_NE(Display().InputField()->Label()->text.find("90210"), std::string::npos);
  scene->input().PushKeyDown(engine::Key::Backspace);
  Step();
  // Backspace takes the last committed character, the 1.
  EXPECT_EQ(PopupManager::GetInputField(), "902");

  auto& field = *Display().InputField();
  field.SetText(std::string(99, 'a'));
  // The limit counts characters, not bytes: 99 letters and the two-byte e-acute make 100
  // characters in 101 bytes, so the euro sign is refused whole rather than cut inside its three
  // bytes.
  field.Insert("\xC3\xA9\xE2\x82\xAC");  // e-acute then a euro sign: only the first fits
  EXPECT_EQ(field.Text(), std::string(99, 'a') + "\xC3\xA9");
  field.Insert("b");  // a 101st character
  EXPECT_EQ(engine::Utf8::CodePointCount(field.Text()), 100u);
  field.Backspace();
  EXPECT_EQ(field.Text(), std::string(99, 'a'));  // the whole character goes
  engine::Clipboard::SetText("line\nbreak");
  scene->input().PushKeyDown(engine::Key::Paste);
  Step();
  // One place was free again after the Backspace, so only the first character of the pasted text
  // fits.
  EXPECT_EQ(field.Text(), std::string(99, 'a') + "l");
  manager->HidePopup();
  Settle();
  EXPECT_FALSE(engine::TextInput::Active());
}

TEST_F(PopupFixture, ALongPressRaisesItsEventOnlyAfterTheDelay) {
  int triggered = 0;
  manager->longPressCode.secondsDelay = 1;
  manager->longPressCode.onCodeTriggered = [&] { ++triggered; };
  manager->ShowPopup(WithButtons("Long", 1));
  Settle();
  const engine::Vec2 at = BackgroundPoint(0);
  // The first press is too short for the one-second delay and the second outlasts it.
  for (int frames : {30, 90}) {
    scene->input().PushPointerDown(ToScreen(at));
    Step(frames);
    scene->input().PushPointerUp(ToScreen(at));
    Step(2);
  }
  // One event from two presses: the short one raises none, and the long one must not repeat while
  // it is held.
  EXPECT_EQ(triggered, 1);
}

TEST_F(PopupFixture, ATinyOrFlatWindowNeverDividesByZero) {
  // The sizes take width and height down to 1 separately and together, so a ratio taken either way
  // round meets its extreme.
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{4000, 1}, std::pair{1, 4000}}) {
    scene->screen().Set(w, h, 96);
    manager->ShowPopup(WithButtons("Tiny", 3));
    Settle();
    const engine::Vec3 s = Display().Canvas()->localScale;
    // A scale of 0 is finite too, but would make the popup vanish, so the sign is checked as well.
    EXPECT_TRUE(std::isfinite(s.x) && s.x > 0) << w << "x" << h;
    EXPECT_TRUE(std::isfinite(At(Display(), 2).y));
    EXPECT_TRUE(std::isfinite(Display().ResizerScale()) && Display().ResizerScale() > 0);
    PressButton(0);
    Settle();
  }
}

namespace {
// A font that rasterises tiny squares and remembers the sizes it was asked for.
class RecordingGlyphs : public engine::GlyphSource {
 public:
  explicit RecordingGlyphs(std::vector<int>& sizes) : _sizes(sizes) {}
  int Open(const std::string&) override { return 1; }
  bool Metrics(int, int px, engine::FontMetrics& m) override {
    m = {static_cast<float>(px) * 0.8f, static_cast<float>(px) * 0.2f, static_cast<float>(px) * 1.2f};
    return true;
  }
  bool Rasterize(int, int px, uint32_t, engine::GlyphBitmap& out) override {
    _sizes.push_back(px);
    out.image = engine::Image(2, 2, 0xFFFFFFFFu);
    out.advance = static_cast<float>(px) * 0.5f;
    return true;
  }
  bool HasGlyph(int, uint32_t) override { return true; }

 private:
  std::vector<int>& _sizes;
};
}  // namespace

TEST_F(PopupFixture, APopupGrowingInRasterisesNoGlyphsOfItsOwn) {
  std::vector<int> sizes;
  engine::Fonts::SetGlyphSource(std::make_unique<RecordingGlyphs>(sizes));
  const engine::FontId font = engine::Fonts::Load("recording");
  // Both defaults point at the recording font, so text in either of them is noticed.
  engine::Fonts::SetDefaults(font, font);
  Display().WarmGlyphs();  // what the manager does when it starts
  // If warming had rasterised nothing, the empty list expected later would prove nothing.
  ASSERT_FALSE(sizes.empty());
  sizes.clear();
  // A glyph size taken from the scale on screen would ask for new sizes as the popup grows. The
  // sizes warmed before have to serve for the whole animation.
  manager->ShowPopup(WithButtons("Grow", 2, "Title text", "Body text"));  // starts at scale 0
  Settle();
  EXPECT_TRUE(sizes.empty()) << "rasterised " << sizes.size() << " glyphs, the first at " << sizes.front() << " px";
  // The glyph source refers to the local vector, so the fonts are reset before it goes out of
  // scope.
  engine::Fonts::Reset();
}

TEST_F(PopupFixture, EscapeClosesAPopupThatNothingElseCanClose) {
  struct Case {
    const char* what;
    std::function<void(Popup&)> buttons;
    bool escapeCloses;
  };
  const Case cases[] = {
      {"no button", [](Popup&) {}, true},
      {"only buttons that stay", [](Popup& p) { p.AddButton("Stay", {}, true); }, true},
      {"a button that closes", [](Popup& p) { p.AddButton("Close"); }, false},
      {"a button whose code decides", [](Popup& p) { p.AddButton("Toggle", [](int) {}, true); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto popup = Popup::Make(c.what, "Title", "Body");
    c.buttons(*popup);
    manager->ShowPopup(popup);
    Settle();
    scene->input().PushKeyDown(engine::Key::Escape);
    Step();
    Settle();
    EXPECT_EQ(PopupManager::InPopup(), !c.escapeCloses);
    if (PopupManager::InPopup()) {
      manager->HidePopup();
      Settle();
    }
  }
}

namespace {

// The highlight the keys move, as the layout reports it.
std::string KeyFocus(const engine::Scene& scene) {
  std::vector<engine::LayoutItem> items;
  engine::LayoutReporter::Collect(scene, items);
  for (const engine::LayoutItem& item : items) {
    if (item.kind == "focus") return item.name;
  }
  return "";
}

}  // namespace

TEST_F(PopupFixture, TheArrowsMoveAHighlightAmongTheButtonsAndEnterPressesIt) {
  int pressed = -1;
  auto popup = Popup::Make("Keys", "Title", "Text");
  for (const char* name : {"One", "Two", "Three"}) popup->AddButton(name, [&](int i) { pressed = i; });
  manager->ShowPopup(popup);
  Settle();
  auto key = [&](engine::Key k) {
    scene->input().PushKeyDown(k);
    Step();
  };
  EXPECT_EQ(KeyFocus(*scene), "");
  key(engine::Key::Down);  // the first key shows it on the first button
  EXPECT_EQ(KeyFocus(*scene), "PopupButton-One");
  key(engine::Key::Down);
  key(engine::Key::Right);
  EXPECT_EQ(KeyFocus(*scene), "PopupButton-Three");
  key(engine::Key::Down);  // round to the first again
  key(engine::Key::Up);
  EXPECT_EQ(KeyFocus(*scene), "PopupButton-Three");
  // The pointer takes over: the highlight goes, and the next key brings it back on the first.
  scene->input().PushPointerDown(ToScreen({0, 7.5f}));
  Step();
  scene->input().PushPointerUp(ToScreen({0, 7.5f}));
  Step();
  EXPECT_EQ(KeyFocus(*scene), "");
  key(engine::Key::Up);
  key(engine::Key::Up);
  EXPECT_EQ(KeyFocus(*scene), "PopupButton-Three");
  key(engine::Key::Enter);
  EXPECT_EQ(pressed, 2);
  Settle();
  EXPECT_FALSE(PopupManager::InPopup());
}

TEST_F(PopupFixture, SpaceTypesIntoTheFieldInsteadOfPressingAButton) {
  int pressed = -1;
  auto popup = Popup::Make("Field", "Name", "");
  popup->IncludeInputField = true;
  popup->AddButton("Send", [&](int i) { pressed = i; });
  manager->ShowPopup(popup);
  Settle();
  scene->input().PushKeyDown(engine::Key::Down);
  Step();
  ASSERT_EQ(KeyFocus(*scene), "PopupButton-Send");
  scene->input().PushText("a b");
  scene->input().PushKeyDown(engine::Key::Space);
  Step();
  EXPECT_EQ(PopupManager::GetInputField(), "a b");
  EXPECT_EQ(pressed, -1);
  scene->input().PushKeyDown(engine::Key::Enter);
  Step();
  EXPECT_EQ(pressed, 0);
}
