/*
 * Checks the engine's 2D geometry against numbers worked out by hand: screen to world and back,
 * curve values, and box colliders seen through their transforms. The camera works from a Screen
 * lent to it by pointer, so the test declares the Screen first and it outlives the camera.
 * Colliders are sized in local units on objects that may hang under a parent, while the queries
 * take and give world coordinates. Some tests change a transform after the collider was added and
 * expect the next query to follow.
 */
#include <gtest/gtest.h>

#include "engine/AnimationCurve.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

using namespace engine;

TEST(Camera, ConversionsRoundTrip) {
  Screen screen;
  screen.Set(400, 800, 96);
  Camera cam;
  cam.SetScreen(&screen);
  cam.orthographicSize = 5;  // 10 units tall, 5 wide
  cam.position = {1, 2};
  struct Case {
    Vec2 screen, world;
  };
  // 800 pixels over 10 units is 80 pixels per unit. (100, 600) lies 100 pixels left of and 200
  // above the centre, which is (-1.25, 2.5) units; adding the camera's (1, 2) gives (-0.25, 4.5).
  const Case cases[] = {
      {{200, 400}, {1, 2}},    // centre
      {{0, 0}, {-1.5f, -3}},   // bottom-left
      {{400, 800}, {3.5f, 7}}, // top-right
      {{100, 600}, {-0.25f, 4.5f}},
  };
  for (const auto& c : cases) {
    const Vec2 w = cam.ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(w.y, c.world.y, 1e-4);
    const Vec2 s = cam.WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3);
  }
  EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 80);
  // A viewport that leaves the bottom 10 % free (banner room) keeps the centre in its own rect.
  cam.viewport = {0, 0.1f, 1, 0.9f};
  // Pixel 80 is 10 % of 800, the viewport's bottom edge, hence 0. The rect is 720 pixels high, so
  // its centre is 80 + 360 = 440, which must show the camera's y of 2.
  const Vec2 v = cam.ScreenToViewportPoint({200, 80});
  EXPECT_NEAR(v.y, 0, 1e-5);
  EXPECT_NEAR(cam.ScreenToWorldPoint({200, 440}).y, 2, 1e-4);
}

TEST(AnimationCurve, EvaluatesHermiteAndClamps) {
  const AnimationCurve lin = AnimationCurve::Linear(0, 0, 1, 2);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  struct Case {
    const AnimationCurve* c;
    float t, v;
  };
  // The eased value at 0.25 is 3t² - 2t³ = 0.1875 - 0.03125. Times outside the keys, -1 and 3,
  // hold the end values.
  const Case cases[] = {{&lin, 0.5f, 1}, {&lin, 0.25f, 0.5f}, {&lin, -1, 0},  {&lin, 3, 2},
                        {&ease, 0.5f, 0.5f}, {&ease, 0.25f, 0.15625f}, {&ease, 1, 1}};
  for (const auto& c : cases) EXPECT_NEAR(c.c->Evaluate(c.t), c.v, 1e-5) << c.t;
  AnimationCurve overshoot({{0, 0, 0, 4}, {1, 1, 0, 0}});
  EXPECT_GT(overshoot.Evaluate(0.5f), 0.5f);  // out-tangent pulls it up
  EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0);
}

TEST(Collider2D, PointTestsFollowTheTransform) {
  Scene scene;
  GameObject& parent = scene.CreateObject("p");
  parent.transform().localPosition = {10, 0, 0};
  parent.transform().localScale = {2, 2, 1};
  GameObject& o = scene.CreateObject("box", &parent.transform());
  o.transform().localRotation = 45;
  auto& box = o.AddComponent<BoxCollider2D>(Vec2{1, 1});
  // A point is inside the diamond while |x - 10| + |y| stays below 1.414. (10.9, 0.9) sums to 1.8
  // and is out, though an unrotated box would hold it.
  struct Case {
    Vec2 p;
    bool inside;
  };
  // World box: centred at (10,0), side 2, rotated 45 degrees: a diamond of half-diagonal 1.414.
  const Case cases[] = {{{10, 0}, true},     {{11.3f, 0}, true},  {{11.5f, 0}, false},
                        {{10.9f, 0.9f}, false}, {{10, -1.35f}, true}, {{0, 0}, false}};
  for (const auto& c : cases) EXPECT_EQ(box.OverlapPoint(c.p), c.inside) << c.p.x << "," << c.p.y;

  parent.transform().localScale = {0, 0, 1};  // collapsed objects contain nothing
  EXPECT_FALSE(box.OverlapPoint({10, 0}));
}

TEST(Collider2D, SceneQueryFiltersLayersAndInactiveObjects) {
  // All three boxes cover the origin, so only layer and active state can tell them apart.
  Scene scene;
  GameObject& a = scene.CreateObject("a");
  a.AddComponent<BoxCollider2D>(Vec2{2, 2});
  GameObject& b = scene.CreateObject("b");
  b.layer = 5;
  b.AddComponent<BoxCollider2D>(Vec2{2, 2});
  GameObject& c = scene.CreateObject("c");
  c.AddComponent<BoxCollider2D>(Vec2{2, 2});
  c.SetActive(false);
  Collider2D* hits[4];
  EXPECT_EQ(scene.OverlapPoint({0, 0}, 0xFFFFFFFFu, hits, 4), 2);
  EXPECT_EQ(scene.OverlapPoint({0, 0}, 1u << 5, hits, 4), 1);
  EXPECT_EQ(&hits[0]->gameObject(), &b);
  EXPECT_EQ(scene.OverlapPoint({0, 0}, 0xFFFFFFFFu, hits, 1), 1);  // never past the caller's buffer
}

TEST(Collider2D, WorldBoundsEncloseTheTransformedBox) {
  Scene scene;
  GameObject& parent = scene.CreateObject("p");
  parent.transform().localPosition = {10, 0, 0};
  parent.transform().localScale = {2, 2, 1};
  GameObject& o = scene.CreateObject("box", &parent.transform());
  auto& box = o.AddComponent<BoxCollider2D>(Vec2{4, 2});
  box.offset = {1, 0};
  const Rect upright = box.WorldBounds();  // local x -1..3, y -1..1, doubled, moved right by 10
  EXPECT_NEAR(upright.x, 8, 1e-4);
  EXPECT_NEAR(upright.y, -2, 1e-4);
  EXPECT_NEAR(upright.width, 8, 1e-4);
  EXPECT_NEAR(upright.height, 4, 1e-4);
  o.transform().localRotation = 90;  // the long side now stands upright: x -1..1, y -1..3 before scaling
  const Rect turned = box.WorldBounds();
  EXPECT_NEAR(turned.x, 8, 1e-4);
  // The turn is about the object's origin, not the box's offset centre, which would put the lower
  // edge at -4.
  EXPECT_NEAR(turned.y, -2, 1e-4);
  EXPECT_NEAR(turned.width, 4, 1e-4);
  EXPECT_NEAR(turned.height, 8, 1e-4);
}
