#pragma once
// A scene with the popup manager over a phone-shaped screen (540 x 960, a camera 16 units tall),
// the SDK clean around it, and presses that go through the real pointer path.
#include <memory>

#include "engine/Clipboard.h"
#include "engine/DrawList.h"
#include "engine/Fonts.h"
#include "engine/Scene.h"
#include "engine/ScreenStack.h"
#include "engine/TextInput.h"
#include "engine/UrlOpener.h"
#include "engine/Utf8.h"
#include "sdk/helpers/DevModePopups.h"
#include "sdk/popups/QIVFunctionCaller.h"
#include "sdk/popups/PopupButtonDisplay.h"
#include "sdk/popups/PopupDisplay.h"
#include "sdk/popups/PopupHyperlinks.h"
#include "sdk/popups/PopupInputField.h"
#include "sdk/popups/PopupManager.h"
#include "sdk/popups/PopupTokens.h"
#include "tests/sdk/support/SdkFixture.h"

namespace tilestack::testing {

class PopupFixture : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    engine::UrlOpener::SetOpener([](const std::string&) { return true; });
    scene = std::make_unique<engine::Scene>();
    scene->screen().Set(540, 960, 96);
    scene->camera().orthographicSize = 8;
    manager = &QIV::Popups::PopupManager::InitializeSingleton(*scene);
    QIV::Popups::DevModePopups::RegisterOperations();  // as the lifecycle does
    Step();
  }
  void TearDown() override {
    scene.reset();
    SdkFixture::TearDown();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) scene->Frame(1.0 / 60.0);
  }
  // Long enough for any show or hide animation.
  void Settle() { Step(30); }
  engine::Vec2 ToScreen(engine::Vec2 world) const { return scene->camera().WorldToScreenPoint(world); }
  // The press gets a frame of its own; the move and release are then queued together for the next
  // one. Tap is the same with both points equal.
  void Drag(engine::Vec2 fromWorld, engine::Vec2 toWorld) {
    scene->input().PushPointerDown(ToScreen(fromWorld));
    Step();
    scene->input().PushPointerMove(ToScreen(toWorld));
    scene->input().PushPointerUp(ToScreen(toWorld));
    Step(2);
  }
  void Tap(engine::Vec2 world) { Drag(world, world); }
  engine::Vec2 ButtonCentre(int i) const {
    const engine::Rect r = manager->Display().ButtonView(i)->WorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  void PressButton(int i) { Tap(ButtonCentre(i)); }
  // A point on the popup's background away from every button: under the title.
  engine::Vec2 BackgroundPoint(float xFraction) const {
    // With a background of 400 x 300 and xFraction 0.5, half is (200, 150) and the local point
    // (100, 130); -1 and 1 are the side edges.
    const auto& bg = *manager->Display().Background();
    const engine::Vec2 half = bg.size * 0.5f;
    return bg.transform().TransformPoint({half.x * xFraction, half.y - 20});
  }
  QIV::Popups::PopupDisplay& Display() const { return manager->Display(); }
  // An empty stack gives an empty string, not a null access.
  std::string ScreenOnTop() const {
    const auto* top = engine::ScreenStack::Shared().Top();
    return top ? top->name : "";
  }

  std::unique_ptr<engine::Scene> scene;
  QIV::Popups::PopupManager* manager = nullptr;
};

}  // namespace tilestack::testing
