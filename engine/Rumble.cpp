#include "engine/Rumble.h"

#include "engine/ProcessState.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
std::unique_ptr<RumbleDevice>& Device() {
  static std::unique_ptr<RumbleDevice> device;
  return device;
}
// std::clamp lets a NaN through, so non-finite strengths become 0 first; 1.7 becomes 1.
float Strength(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void Rumble::SetDevice(std::unique_ptr<RumbleDevice> device) { Device() = std::move(device); }

bool Rumble::Play(float low, float high, int milliseconds) {
  if (!Device()) return false;
  return Device()->Play(Strength(low), Strength(high), std::clamp(milliseconds, 0, 2000));
}

void Rumble::Reset() { Device().reset(); }

}  // namespace engine

namespace {
const engine::ProcessState::Registration kProcessStateReset{"Rumble", engine::ResetStage::Engine,
                                                           &engine::Rumble::Reset};
}  // namespace
