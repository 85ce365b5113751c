#include "game/art/CapsuleArtBaker.h"

#include <algorithm>
#include <cmath>

#include "game/art/ShapeCanvas.h"

namespace game {
namespace {

// Exact signed distances in world units (see ShapeCanvas for why they must be exact).
float Box(float x, float y, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
float Circle(float x, float y, float cx, float cy, float r) {
  const float dx = x - cx, dy = y - cy;
  return std::sqrt(dx * dx + dy * dy) - r;
}

constexpr float kOutline = 0.09f;

}  // namespace

MachineLayers CapsuleArtBaker::BakeMachine(float ppu) {
  const ShapeCanvas canvas(MachineWidth, MachineHeight, ppu);
  // The dome sits on the base; the cap crowns the dome; the foot is a wider plinth.
  const auto dome = [](float x, float y) { return Circle(x, y, 0, 1.15f, 1.95f); };
  const auto base = [](float x, float y) { return Box(x, y, 0, -1.55f, 2.0f, 1.45f, 0.35f); };
  const auto cap = [](float x, float y) { return Box(x, y, 0, 3.05f, 0.75f, 0.22f, 0.18f); };
  const auto foot = [](float x, float y) { return Box(x, y, 0, -3.0f, 2.25f, 0.22f, 0.16f); };
  const auto body = [&](float x, float y) { return std::min({base(x, y), cap(x, y), foot(x, y)}); };
  const auto whole = [&](float x, float y) { return std::min(body(x, y), dome(x, y)); };
  MachineLayers out;
  // Lighter at the top of the base, darker towards the foot; a band where base meets dome.
  out.bodyFill = canvas.Fill(body, [](float x, float y) {
    const float band = (y > -0.35f && y < -0.1f) ? 0.82f : 1.0f;
    return (0.78f + 0.22f * std::clamp((y + 3.2f) / 3.4f, 0.0f, 1.0f)) * band - 0.05f * std::fabs(x) / 2.0f;
  });
  out.bodyOutline = canvas.Ring(whole, kOutline);
  out.glass = canvas.Fill(dome, [](float x, float y) {
    return 0.9f + 0.1f * std::clamp((y - 0.2f) / 2.0f, 0.0f, 1.0f) - 0.04f * std::fabs(x);
  });
  // A crescent of light on the upper left of the glass.
  out.glint = canvas.Fill([](float x, float y) {
    return std::max(Circle(x, y, -0.55f, 1.75f, 1.05f), -Circle(x, y, -0.25f, 1.45f, 1.05f));
  });
  // Capsules heaped in the lower dome: each ball its own shade, so one tint gives several tones.
  struct Ball {
    float x, y, r, shade;
  };
  static constexpr Ball balls[] = {{-1.15f, 0.0f, 0.5f, 0.95f},  {-0.2f, -0.05f, 0.52f, 0.7f},
                                   {0.8f, 0.0f, 0.5f, 0.85f},    {1.45f, 0.5f, 0.36f, 0.6f},
                                   {-0.7f, 0.75f, 0.48f, 0.6f},  {0.35f, 0.8f, 0.5f, 1.0f},
                                   {-1.5f, 0.75f, 0.3f, 0.8f},   {1.05f, 1.15f, 0.42f, 0.75f},
                                   {-0.2f, 1.55f, 0.44f, 0.88f}};
  const auto inDome = [&](float x, float y) { return dome(x, y) + 0.12f; };
  out.balls = canvas.Fill(
      [&](float x, float y) {
        float d = 1e9f;
        for (const Ball& b : balls) d = std::min(d, Circle(x, y, b.x, b.y, b.r));
        return std::max(d, inDome(x, y));
      },
      [&](float x, float y) {
        float best = 1e9f, shade = 1;
        for (const Ball& b : balls) {
          const float d = Circle(x, y, b.x, b.y, b.r);
          if (d < best) {
            best = d;
            // A seam across each ball: capsules are two halves.
            shade = std::fabs(y - b.y) < 0.04f ? b.shade * 0.7f : b.shade;
          }
        }
        return shade;
      });
  out.chute = canvas.Fill([](float x, float y) { return Box(x, y, 0, ChuteY + 0.2f, 0.85f, 0.42f, 0.2f); });
  return out;
}

CrankLayers CapsuleArtBaker::BakeCrank(float ppu) {
  const ShapeCanvas canvas(CrankSize, CrankSize, ppu);
  const auto shape = [](float x, float y) {
    const float hub = Circle(x, y, 0, 0, 0.42f);
    const float bar = Box(x, y, 0, 0, 0.74f, 0.15f, 0.14f);
    const float grip = Circle(x, y, 0.62f, 0, 0.19f);
    return std::min({hub, bar, grip});
  };
  CrankLayers out;
  out.fill = canvas.Fill(shape, [](float x, float y) { return 0.85f + 0.15f * std::clamp(y / 0.5f + 0.5f, 0.0f, 1.0f); });
  // The outline also rings the hub's centre, so a turn reads even on a plain disc.
  out.outline = canvas.Fill([&](float x, float y) {
    return std::min(std::fabs(shape(x, y)) - kOutline / 2, std::fabs(Circle(x, y, 0, 0, 0.16f)) - kOutline / 2);
  });
  return out;
}

CapsuleLayers CapsuleArtBaker::BakeCapsule(float ppu) {
  const ShapeCanvas canvas(CapsuleSize, CapsuleSize, ppu);
  const float r = CapsuleSize / 2 - 0.08f;
  const auto ball = [r](float x, float y) { return Circle(x, y, 0, 0, r); };
  CapsuleLayers out;
  const auto top = [&](float x, float y) { return std::max(ball(x, y), -y); };
  const auto bottom = [&](float x, float y) { return std::max(ball(x, y), y); };
  out.top = canvas.Fill(top);
  out.bottom = canvas.Fill(bottom);
  out.topOutline = canvas.Ring(top, kOutline);
  out.bottomOutline = canvas.Ring(bottom, kOutline);
  out.shine = canvas.Fill([r](float x, float y) { return Circle(x, y, -r * 0.38f, r * 0.42f, r * 0.2f); });
  return out;
}

}  // namespace game
