// Screen fitting: the manager's phone/tablet choice and camera placement, the order and lifetime of
// registrations, and the components whose sizes divide by scales.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "sdk/enginehelpers/aspectratio/ARUIComp_XFlusher.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioExtensionMethods.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioPositioner.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioSafeAreaAligner.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioScreenFlusher.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioScreenFlusherLossy.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioUICreator.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioUIComponentSettings.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioZoomer.h"

namespace QIV::EngineHelpers {
namespace {

using engine::AnimationCurve;

// Records each fit it is given, by name, into a shared log.
class Recorder : public AspectRatioFitting {
 public:
  // Not owned. It points at the fixture's log, and a fit that arrives while it is null records
  // nothing.
  std::vector<std::string>* log = nullptr;
  void UpdateAspectRatio(bool isTablet) override {
    if (log) log->push_back(gameObject().name() + (isTablet ? ":tablet" : ":phone"));
  }
};

class AspectRatioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AspectRatioManager::Reset();
    AspectRatioSafeAreaAligner::Reset();
    scene = std::make_unique<engine::Scene>();
  }
  void TearDown() override {
    scene.reset();
    AspectRatioManager::Reset();
    AspectRatioSafeAreaAligner::Reset();
  }
  AspectRatioManager& Manager() {
    auto& m = scene->CreateObject("Manager").AddComponent<AspectRatioManager>();
    m.phoneConfig.MaxRatio = 0.6f;
    m.phoneConfig.CameraSize = AnimationCurve::Constant(7);
    m.tabletConfig.CameraSize = AnimationCurve::Constant(9);
    return m;
  }
  Recorder& Record(const char* name) {
    auto& r = scene->CreateObject(name).AddComponent<Recorder>();
    r.log = &log;
    return r;
  }
  engine::Camera& cam() { return scene->camera(); }

  std::unique_ptr<engine::Scene> scene;
  // Recorders point here; TearDown ends the scene while this vector still exists.
  std::vector<std::string> log;
};

TEST_F(AspectRatioTest, TheTabletThresholdIsThePhoneRatioItself) {
  struct Case {
    int width, height;
    bool tablet;
    float orthographicSize;  // the phone's curve gives 7, the tablet's 9
  };
  // The ratio is width over height, compared with MaxRatio 0.6. 600/1000 is exactly 0.6 and
  // already counts as a tablet, 590/1000 = 0.59 is a phone, and a landscape 1280/600 = 2.13 is a
  // tablet too.
  for (const Case& c : {Case{600, 1000, true, 9}, Case{590, 1000, false, 7}, Case{1280, 600, true, 9},
                        Case{390, 844, false, 7}}) {
    // Starts the case with no manager or registration left from the one before.
    SetUp();
    AspectRatioManager& m = Manager();
    scene->screen().Set(c.width, c.height, 96);
    m.UpdateAspectRatio();
    EXPECT_EQ(AspectRatioManager::IsTablet(), c.tablet) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(cam().orthographicSize, c.orthographicSize) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(AspectRatioManager::Aspect(), static_cast<float>(c.width) / static_cast<float>(c.height));
    EXPECT_FLOAT_EQ(m.currentAspectRatio, AspectRatioManager::Aspect());
  }
}

TEST_F(AspectRatioTest, TheCameraSizeIsTheVisibleWidthWhenCountedInEngineUnits) {
  struct Case {
    bool engineUnits;
    int width, height;
    float curveValue, orthographicSize;
  };
  // An orthographic size is half the visible height, so a visible width w needs w / (2 * ratio).
  // Width 10 at ratio 0.5 gives 10, at ratio 1 gives 5, and width 12 at ratio 2 gives 3. With the
  // flag off the curve's value is the size itself. In the last case -4 is no usable size, and the
  // new scene's camera stays at 5.
  for (const Case& c : {Case{true, 500, 1000, 10, 10}, Case{true, 1000, 1000, 10, 5}, Case{false, 500, 1000, 10, 10},
                        Case{true, 2000, 1000, 12, 3}, Case{false, 500, 1000, -4, 5} /* no size: kept */}) {
    SetUp();
    AspectRatioManager& m = Manager();
    m.useEngineUnitCameraSize = c.engineUnits;
    // Both configurations get the same curve, because the square and landscape cases pick the
    // tablet's and would otherwise miss the value under test.
    m.phoneConfig.CameraSize = m.tabletConfig.CameraSize = AnimationCurve::Constant(c.curveValue);
    scene->screen().Set(c.width, c.height, 96);
    m.UpdateAspectRatio();
    EXPECT_FLOAT_EQ(cam().orthographicSize, c.orthographicSize) << c.width << "x" << c.height;
  }
}

TEST_F(AspectRatioTest, ANotchMovesTheCameraUpByItsHeightOnlyWhenTheSafeAreaIsFactoredIn) {
  struct Case {
    float notch;
    bool factorSafeArea;
    float curveY;
  };
  for (const Case& c : {Case{100, true, 0}, Case{100, false, 0}, Case{0, true, 0}, Case{100, true, 1.5f}}) {
    SetUp();
    AspectRatioManager& m = Manager();
    m.phoneConfig.factorSafeArea = c.factorSafeArea;
    m.phoneConfig.CameraY = AnimationCurve::Constant(c.curveY);
    m.phoneConfig.CameraSize = AnimationCurve::Constant(10);  // 20 units over 2000 pixels
    scene->screen().Set(1000, 2000, 96, c.notch);
    m.UpdateAspectRatio();
    const float notchWorld = AspectRatioExtensionMethods::ScreenSizeYToWorldSizeY(cam(), c.notch);
    EXPECT_NEAR(notchWorld, c.notch / 100, 1e-5f);
    EXPECT_NEAR(cam().position.y, c.curveY + (c.factorSafeArea ? notchWorld : 0), 1e-4f) << c.notch;
    // The safe area's top edge now lies where the screen's top would lie without a notch.
    if (c.factorSafeArea) {
      EXPECT_NEAR(cam().ScreenToWorldPoint({0, 2000 - c.notch}).y, c.curveY + 10, 1e-4f);
    }
  }
}

TEST_F(AspectRatioTest, ASafeAreaAlignerWithTheBannerSitsHigherByTheBannersHeight) {
  scene->screen().Set(1000, 2000, 160, 0, 80);  // density scale 1: a point is a pixel
  cam().orthographicSize = 10;
  auto make = [&](bool banner) -> engine::GameObject& {
    engine::GameObject& o = scene->CreateObject(banner ? "WithBanner" : "Plain");
    auto& a = o.AddComponent<AspectRatioSafeAreaAligner>();
    a.alignment.viewportPosition = {0.5f, 0};
    a.alignment.worldPositionOffset = {0.25f, 1};
    a.addBannerHeight = banner;
    return o;
  };
  engine::GameObject& plain = make(false);
  engine::GameObject& withBanner = make(true);
  struct Case {
    float bannerHeight;  // density-independent; negative and NaN count as none
    float raisedBy;      // world units
  };
  for (const Case& c : {Case{0, 0}, Case{50, 0.5f}, Case{-5, 0}, Case{std::nanf(""), 0}}) {
    AspectRatioSafeAreaAligner::SetBannerHeightSource([h = c.bannerHeight] { return h; });
    for (engine::GameObject* o : {&plain, &withBanner}) {
      auto* aligner = o->GetComponent<AspectRatioSafeAreaAligner>();
      ASSERT_NE(aligner, nullptr);
      aligner->UpdateAspectRatio(false);
    }
    // x from the screen's left edge; y from the safe area's bottom (80 pixels up), then the offset.
    EXPECT_FLOAT_EQ(plain.transform().localPosition.x, -5 + 0.25f);
    EXPECT_NEAR(plain.transform().localPosition.y, -10 + 0.8f + 1, 1e-5f);
    EXPECT_NEAR(withBanner.transform().localPosition.y - plain.transform().localPosition.y, c.raisedBy, 1e-5f)
        << c.bannerHeight;
  }
}

TEST_F(AspectRatioTest, FlushersAtScaleZeroNeverDivideByZero) {
  scene->screen().Set(1000, 2000, 96);
  cam().orthographicSize = 10;  // 10 units wide
  struct Case {
    float scale;
    float lossyWidth, lossyHeight;
  };
  // The expected width is the screen's 10 units divided by the scale, plus 0.2, and the height is
  // 3 divided by the scale: scale 2 gives 5.2 and 1.5. At 0 and 0.0005 nothing is divided: the
  // width falls back to the bare 0.2 and the height stays 3.
  for (const Case& c : {Case{0, 0.2f, 3}, Case{0.0005f, 0.2f, 3}, Case{1, 10.2f, 3}, Case{2, 5.2f, 1.5f}}) {
    engine::GameObject& o = scene->CreateObject("Flushed");
    o.transform().localScale = {c.scale, c.scale, 1};
    auto& sr = o.AddComponent<engine::SpriteRenderer>();
    sr.size = {4, 4};
    auto& lossy = o.AddComponent<AspectRatioScreenFlusherLossy>();
    lossy.sr = &sr;
    lossy.SetYSize(3);
    EXPECT_NEAR(sr.size.x, c.lossyWidth, 1e-4f) << c.scale;
    EXPECT_NEAR(sr.size.y, c.lossyHeight, 1e-4f) << c.scale;

    // Works on the same renderer as the lossy flusher, so it is added only once that one's sizes
    // have been checked.
    auto& flusher = o.AddComponent<AspectRatioScreenFlusher>();
    flusher.sr = &sr;
    for (bool flushY : {false, true}) {
      flusher.flushY = flushY;
      flusher.SetYSize(0);  // kept at 0.01
      EXPECT_FLOAT_EQ(flusher.ySize, 0.01f);
      EXPECT_TRUE(std::isfinite(sr.size.x) && std::isfinite(sr.size.y)) << c.scale << " flushY " << flushY;
    }
    scene->Destroy(o);
    // Destroy is carried out during a frame; without this one the object would live on into the
    // next case.
    scene->Frame(0.016);
  }
}

TEST_F(AspectRatioTest, NormalListFirstInRegistrationOrderThenTheLateList) {
  Record("a");
  Recorder& late = Record("late");
  // The component has already registered by now, so the manager has to read this flag when it
  // fits, not when the component registers. The same holds for registerOnAwake on the next line.
  late.lateUpdate = true;  // set after creation, as builders do
  Record("b").registerOnAwake = false;  // driven by someone else: not fitted by the manager
  Record("c");
  AspectRatioManager& m = Manager();  // created after them: they keep their registrations
  scene->screen().Set(1280, 600, 96);
  m.UpdateAspectRatio();
  EXPECT_EQ(log, (std::vector<std::string>{"a:tablet", "c:tablet", "late:tablet"}));
}

TEST_F(AspectRatioTest, ADestroyedComponentIsNeverFittedAgainAndAnEndedSceneLeavesNoRegistration) {
  AspectRatioManager& m = Manager();
  Recorder& gone = Record("gone");
  Record("kept");
  scene->Destroy(gone.gameObject());
  // What this fit records is thrown away below; the fit has to get through a registry that still
  // holds an object marked for destruction.
  m.UpdateAspectRatio();  // in the same frame, before the destruction is carried out
  scene->Frame(0.016);    // destroys it
  log.clear();
  m.UpdateAspectRatio();
  EXPECT_EQ(log, (std::vector<std::string>{"kept:phone"}));
  EXPECT_EQ(AspectRatioManager::RegisteredCount(), 1u);

  // Another scene's components are not this manager's to fit.
  engine::Scene other;
  // Registrations are kept in one static list for all scenes, so this one counts as registered and
  // the manager has to pass over it by its scene.
  auto& foreign = other.CreateObject("foreign").AddComponent<Recorder>();
  foreign.log = &log;
  log.clear();
  m.UpdateAspectRatio();
  EXPECT_EQ(log, (std::vector<std::string>{"kept:phone"}));

  // The manager ends with its scene, so m must not be used from here on.
  scene.reset();  // the scene ends: its objects go without OnDestroy
  EXPECT_EQ(AspectRatioManager::RegisteredCount(), 1u);  // only the other scene's
}

TEST_F(AspectRatioTest, AScreenWithNoAreaIsNotFittedUntilItHasOne) {
  AspectRatioManager& m = Manager();
  Record("r");
  scene->screen().Set(0, 0, 96);
  scene->Frame(0.016);  // first frame: Start fits, then Update would fit every frame
  scene->Frame(0.016);
  EXPECT_TRUE(log.empty());
  // A fit skipped for want of a screen area is not counted either.
  EXPECT_EQ(m.FitCount(), 0);
  scene->screen().Set(800, 600, 96);
  scene->Frame(0.016);
  // One entry, not three: the two skipped frames are not made up for once the screen has a size.
  EXPECT_EQ(log, (std::vector<std::string>{"r:tablet"}));
}

TEST_F(AspectRatioTest, WithoutConstantUpdatesItFitsInTheFirstNineFramesAndThenOnlyOnAChange) {
  AspectRatioManager& m = Manager();
  m.constantUpdate = false;
  Record("r");
  for (int i = 0; i < 20; ++i) scene->Frame(0.016);
  // Of the 20 frames the last eleven add nothing, because the screen stays the same.
  EXPECT_EQ(m.FitCount(), 1 + 9);  // Start, then Updates of frames 1..9
  scene->screen().Set(600, 800, 96);
  scene->Frame(0.016);
  // The new size brings one fit in the next frame; the frame after it sees no change and adds
  // none.
  EXPECT_EQ(m.FitCount(), 11);
  scene->Frame(0.016);
  EXPECT_EQ(m.FitCount(), 11);
}

TEST_F(AspectRatioTest, PositionerAndZoomerFollowTheirCurvesWithinTheirClamps) {
  AspectRatioManager& m = Manager();
  engine::GameObject& o = scene->CreateObject("moved");
  o.transform().localPosition = {3, 4, 0};
  auto& pos = o.AddComponent<AspectRatioPositioner>();
  pos.useY = true;
  pos.yCurve = AnimationCurve::Linear(0, 0, 2, 20);
  pos.clampY = {-1, 5};
  auto& zoom = o.AddComponent<AspectRatioZoomer>();
  zoom.scaleCurve = AnimationCurve::Linear(0, 0, 2, 4);
  zoom.minScale = 0.5f;
  zoom.maxScale = 1.5f;
  zoom.baseScale = {2, 2, 1};
  struct Case {
    int width, height;
    float y, scale;
  };
  // The curves give 10 times and 2 times the ratio. Ratio 0.4 gives 4 and 0.8, inside both clamps.
  // Ratio 0.1 gives 1 and 0.2, the latter raised to 0.5. Ratio 1 gives 10 and 2, cut to 5 and 1.5.
  for (const Case& c : {Case{400, 1000, 4, 0.8f}, Case{100, 1000, 1, 0.5f}, Case{1000, 1000, 5, 1.5f}}) {
    scene->screen().Set(c.width, c.height, 96);
    m.UpdateAspectRatio();
    EXPECT_FLOAT_EQ(o.transform().localPosition.x, 3) << c.width;  // x was not asked for: it stays
    EXPECT_NEAR(o.transform().localPosition.y, c.y, 1e-5f) << c.width;
    // The clamped factor multiplies baseScale and does not replace it: 0.8 becomes 1.6.
    EXPECT_NEAR(o.transform().localScale.x, 2 * c.scale, 1e-5f) << c.width;
  }
}

TEST_F(AspectRatioTest, StackedBandsSpanTheWidthAndLieOneAboveTheOtherFromTheSafeBottom) {
  scene->screen().Set(1000, 2000, 96, 0, 200);
  cam().orthographicSize = 10;  // 10 x 20 units
  // These settings are the link between the parts: each band is given one, and the creator's
  // hierarchy lists the same two, which is how it stacks bands it has no direct reference to.
  AspectRatioUIComponentSettings low{.priority = 0}, high{.priority = 5};
  auto band = [&](const char* name, AspectRatioUIComponentSettings& s, float w, float h) -> engine::Transform& {
    engine::GameObject& o = scene->CreateObject(name);
    auto& c = o.AddComponent<ARUIComp_XFlusher>();
    c.baseEngineUnitScale = {w, h};
    c.xPadding = 0.2f;
    c.SetSettings(&s);
    return o.transform();
  };
  engine::Transform& first = band("first", low, 4, 1);
  engine::Transform& second = band("second", high, 8, 1);
  auto& creator = scene->CreateObject("creator").AddComponent<AspectRatioUICreator>();
  creator.hierarchy = {&low, &high};
  creator.UpdateAspectRatio(false);
  // Each spans 80 % of the 10 units: scales 2 and 1, heights 2 and 1 units (0.1 and 0.05).
  EXPECT_NEAR(first.localScale.x, 2, 1e-5f);
  EXPECT_NEAR(second.localScale.x, 1, 1e-5f);
  EXPECT_NEAR(low.CurrentViewportSize(), 0.1f, 1e-5f);
  // From the safe bottom (2 units up from -10): the first centred 1 unit above it, the second on top.
  EXPECT_NEAR(first.position().y, -8 + 1, 1e-4f);
  // The first band fills -8 to -6, so the second, 1 unit high, is centred at -5.5.
  EXPECT_NEAR(second.position().y, -8 + 2 + 0.5f, 1e-4f);

  creator.setPositionsFromBottom = false;  // from the top: the last band first
  creator.UpdateAspectRatio(false);
  // There is no notch, so stacking starts at 10: the second band fills 10 to 9 and the first 9 to
  // 7, with its centre at 8.
  EXPECT_NEAR(second.position().y, 10 - 0.5f, 1e-4f);
  EXPECT_NEAR(first.position().y, 10 - 1 - 1, 1e-4f);
}

}  // namespace
}  // namespace QIV::EngineHelpers
