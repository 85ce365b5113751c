#include <gtest/gtest.h>

#include "tests/sdk/support/PopupFixture.h"

using QIV::Popups::Popup;
using QIV::Popups::PopupManager;
using tilestack::testing::PopupFixture;

namespace {

int DrawnAtOrAbove(const engine::Scene& scene, int layer) {
  engine::DrawList list;
  scene.CollectDraws(list);
  int n = 0;
  for (const auto& item : list.items) n += item.sortingLayer >= layer ? 1 : 0;
  return n;
}

}  // namespace

TEST_F(PopupFixture, RunTimePopupShowsOnTheStackAndItsButtonCallsBack) {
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
  EXPECT_TRUE(scene->input().RawPointerDown());
  scene->input().PushPointerUp(ToScreen({0, -7}));
  Step();
  manager->HidePopup();
  Settle();
  scene->input().PushKeyDown(engine::Key::Escape);
  Step();
  EXPECT_TRUE(scene->input().GetKeyDown(engine::Key::Escape));
}
