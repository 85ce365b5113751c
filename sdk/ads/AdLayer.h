#pragma once
// Draws what the simulated ad network shows, above everything else: a full-window test-ad card
// while a full-screen ad is up (placement, format, network, revenue, countdown, a close button
// once the skip delay has passed, a reward bar for rewarded ads), and each shown banner as a strip
// of the banner's size inside the safe area, coloured by the network that filled it. While a card
// is up it is the top screen on the ScreenStack, so the board and menus get no presses. A click on
// an ad is logged by the network; nothing opens.
//
// Its layout is in screen pixels, turned into world units through the camera; it is laid out again
// whenever the screen is fitted (late, after the camera has moved), so the frame after a resize
// already shows it in place.
//
// It also gives the ad services their main-thread turn at the start of every frame (before other
// components), keeps the network's clock at the frame's real time, and keeps the loop awake while
// a notice is due or a card counts down.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/LayoutReporter.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "sdk/enginehelpers/aspectratio/IAspectRatioChanger.h"

namespace engine {
class TextRenderer;
}

namespace QIV::Services {

class AdShapes;
class SimulatedAdNetwork;

class AdLayer : public engine::Component, public engine::LayoutReporter, public EngineHelpers::IAspectRatioChanger {
 public:
  static constexpr int32_t SORTING_LAYER = 1000;
  static constexpr uint32_t SCREEN_TAG = 1u << 17;
  static constexpr const char* SCREEN_NAME = "Ad";
  // The strip's size in points: 320 by 50, on a tablet the 728 by 90 leaderboard.
  static constexpr int BANNER_WIDTH_PT = 320, BANNER_HEIGHT_PT = 50;
  static constexpr int TABLET_BANNER_WIDTH_PT = 728, TABLET_BANNER_HEIGHT_PT = 90;

  int ExecutionOrder() const override { return -1000; }

  // The simulated network's clock, kept at the frame's real time in milliseconds; may be null.
  std::shared_ptr<int64_t> clock;
  // The display's density scale, which sizes the ads' type and buttons; none: 1.
  std::function<float()> densityScale;

  // What the last frame drew, in screen pixels (origin bottom-left).
  struct Layout {
    bool card = false;
    engine::Rect cardRect, closeRect, rewardBar;
    bool closeShown = false;
    std::string rewardText;  // what a rewarded card says of its reward
    struct BannerStrip {
      std::string adUnitId;
      engine::Rect rect;
      engine::Color color;
    };
    std::vector<BannerStrip> banners;
  };
  const Layout& CurrentLayout() const { return _layout; }
  // Banner strips' colour for a network's name (fixed for the known ones, hashed for others).
  static engine::Color NetworkColor(const std::string& networkName);

  // "button" lines (AdClose once it may be pressed, AdCard, AdBanner) and the "screen" line.
  void ReportLayout(std::vector<engine::LayoutItem>& out) const override;

  // One frame's work without the engine's frame (benchmarks, tests): pump, lay out, hit-test.
  void Step();
  void UpdateAspectRatio(bool isTablet) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override { Step(); }
  void OnFocus(bool focused) override;
  void OnDestroy() override;

 private:
  void Prewarm();
  engine::Routine PrewarmAfterStartUp();
  void LayOut(const SimulatedAdNetwork* net);
  void HandlePointer(SimulatedAdNetwork* net);
  // Enter or Space press the card's close button once it shows; Escape is the card's back action
  // on the screen stack. True when a key closed the card this frame.
  bool HandleKeys(SimulatedAdNetwork* net);
  void CloseByKey();
  void KeepAwake(const SimulatedAdNetwork* net);
  engine::Rect ToWorld(const engine::Rect& pixels) const;
  void Text(size_t slot, const std::string& text, engine::Vec2 pixelCentre, float pixelSize, engine::Color color,
            float maxPixelWidth = 0);

  AdShapes* _bannerShapes = nullptr;
  AdShapes* _cardShapes = nullptr;
  std::vector<engine::TextRenderer*> _texts;
  std::vector<bool> _textUsed;
  Layout _layout;
  bool _onStack = false;
  bool _closedByKey = false;  // this frame: the key stays the card's, as a closing press does
  engine::RoutineHandle _wake;
  int64_t _wakeDueMs = -1;
  float _prewarmedFor = -1;
  bool _prewarmAllowed = false;  // set a moment after start-up, or by a card coming up
};

}  // namespace QIV::Services
