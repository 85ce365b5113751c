#include "game/motion/MotionPresets.h"

#include <cmath>
#include <set>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ParticleEmitter.h"
#include "game/motion/Mover.h"
#include "game/motion/Puffer.h"
#include "game/motion/Shaker.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// Reads the members of one preset: each at most once, each known, each in its range.
class Members {
 public:
  Members(const engine::AssetReader& r, const Json& obj, std::string at) : _r(r), _obj(obj), _at(std::move(at)) {
    if (!obj.is_object()) r.Fail(_at, "expected an object");
  }
  void Float(const char* name, std::optional<float>& out, float lo, float hi) {
    _known.insert(name);
    if (!_obj.contains(name)) return;
    const float v = _r.Float(_obj, _at, name);
    if (!std::isfinite(v) || v < lo || v > hi) Range(name, lo, hi);
    out = v;
  }
  void Int(const char* name, std::optional<int>& out, int lo, int hi) {
    _known.insert(name);
    if (!_obj.contains(name)) return;
    const int v = _r.Int(_obj, _at, name);
    if (v < lo || v > hi) Range(name, static_cast<float>(lo), static_cast<float>(hi));
    out = v;
  }
  void Bool(const char* name, std::optional<bool>& out) {
    _known.insert(name);
    if (_obj.contains(name)) out = _r.Bool(_obj, _at, name);
  }
  // A fixed-length list of numbers within a range.
  bool Numbers(const char* name, size_t count, float lo, float hi, float* out) {
    _known.insert(name);
    if (!_obj.contains(name)) return false;
    const Json& list = _r.Array(_obj, _at, name);
    const std::string at = _at + "/" + name;
    if (list.size() != count) _r.Fail(at, "expected " + std::to_string(count) + " numbers");
    for (size_t i = 0; i < count; ++i) {
      if (!list[i].is_number()) _r.Fail(at + "/" + std::to_string(i), "expected a number");
      out[i] = list[i].get<float>();
      if (!std::isfinite(out[i]) || out[i] < lo || out[i] > hi) _r.Fail(at + "/" + std::to_string(i), "out of range");
    }
    return true;
  }
  void NoOthers() const {
    for (const auto& [name, value] : _obj.items()) {
      if (!_known.count(name)) _r.Fail(_at + "/" + name, "unknown member");
    }
  }

 private:
  [[noreturn]] void Range(const char* name, float lo, float hi) const {
    char text[64];
    std::snprintf(text, sizeof text, "expected %g to %g", static_cast<double>(lo), static_cast<double>(hi));
    _r.Fail(_at + "/" + name, text);
  }
  const engine::AssetReader& _r;
  const Json& _obj;
  std::string _at;
  std::set<std::string> _known;
};

constexpr float kLong = 60;     // seconds: no effect of a screen runs longer
constexpr float kFar = 1000;    // world units, units per second, degrees
constexpr float kScale = 100;   // scale factors

MotionPresets::Particles ReadParticles(const engine::AssetReader& r, const Json& obj, const std::string& at) {
  MotionPresets::Particles p;
  Members m(r, obj, at);
  m.Int("maxParticles", p.maxParticles, 1, 1024);
  m.Int("sides", p.sides, 3, 12);
  m.Float("lifetimeMin", p.lifetimeMin, 0, kLong);
  m.Float("lifetimeMax", p.lifetimeMax, 0, kLong);
  m.Float("speedMin", p.speedMin, 0, kFar);
  m.Float("speedMax", p.speedMax, 0, kFar);
  m.Float("sizeMin", p.sizeMin, 0, kFar);
  m.Float("sizeMax", p.sizeMax, 0, kFar);
  m.Float("direction", p.direction, -360, 360);
  m.Float("spread", p.spread, 0, 360);
  m.Float("shapeRadius", p.shapeRadius, 0, kFar);
  m.Float("drag", p.drag, 0, kFar);
  m.Float("rate", p.rate, 0, 1000);
  float g[2];
  if (m.Numbers("gravity", 2, -kFar, kFar, g)) p.gravity = engine::Vec2{g[0], g[1]};
  float c[4];
  if (m.Numbers("sizeOverLife", 4, -kScale, kScale, c)) p.sizeOverLife = engine::AnimationCurve::Linear(c[0], c[1], c[2], c[3]);
  m.Bool("worldSpace", p.worldSpace);
  m.NoOthers();
  return p;
}

MotionPresets::PufferPreset ReadPuffer(const engine::AssetReader& r, const Json& obj, const std::string& at) {
  MotionPresets::PufferPreset p;
  Members m(r, obj, at);
  m.Float("rest", p.rest, 0, kScale);
  m.Float("grown", p.grown, 0, kScale);
  m.Float("inDuration", p.inDuration, 0, kLong);
  m.Float("outDuration", p.outDuration, 0, kLong);
  m.Float("midDelay", p.midDelay, 0, kLong);
  m.NoOthers();
  return p;
}

MotionPresets::MoverPreset ReadMover(const engine::AssetReader& r, const Json& obj, const std::string& at) {
  MotionPresets::MoverPreset p;
  Members m(r, obj, at);
  m.Float("duration", p.duration, 0, kLong);
  m.NoOthers();
  return p;
}

MotionPresets::ShakerPreset ReadShaker(const engine::AssetReader& r, const Json& obj, const std::string& at) {
  MotionPresets::ShakerPreset p;
  Members m(r, obj, at);
  m.Float("duration", p.duration, 0, kLong);
  m.Float("amplitude", p.amplitude, 0, kFar);
  m.Float("frequency", p.frequency, 0.001f, kLong);
  m.Float("rotationAmplitude", p.rotationAmplitude, 0, 360);
  m.Bool("shakeRotation", p.shakeRotation);
  m.NoOthers();
  return p;
}

template <typename T, typename Read>
void ReadGroup(const engine::AssetReader& r, const Json& root, const char* group, std::map<std::string, T>& out,
               Read read) {
  if (!root.contains(group)) return;
  const Json& g = r.Member(root, "", group);
  if (!g.is_object()) r.Fail(std::string("/") + group, "expected an object");
  for (const auto& [name, value] : g.items()) out[name] = read(r, value, std::string("/") + group + "/" + name);
}

template <typename T>
void Set(const std::optional<T>& from, T& to) {
  if (from) to = *from;
}

}  // namespace

MotionPresets MotionPresets::Load(std::string_view relative) {
  return FromJson(engine::Assets::LoadJson(relative), "assets/" + std::string(relative));
}

MotionPresets MotionPresets::FromJson(const nlohmann::ordered_json& root, const std::string& displayName) {
  const engine::AssetReader r(displayName, root);
  if (!root.is_object()) r.Fail("", "expected an object");
  for (const auto& [name, value] : root.items()) {
    if (name != "particles" && name != "puffers" && name != "movers" && name != "shakers") {
      r.Fail("/" + name, "unknown group (particles, puffers, movers or shakers)");
    }
  }
  MotionPresets presets;
  ReadGroup(r, root, "particles", presets._particles, ReadParticles);
  ReadGroup(r, root, "puffers", presets._puffers, ReadPuffer);
  ReadGroup(r, root, "movers", presets._movers, ReadMover);
  ReadGroup(r, root, "shakers", presets._shakers, ReadShaker);
  return presets;
}

const MotionPresets& MotionPresets::Shipped() {
  static const MotionPresets shipped = [] {
    try {
      return Load();
    } catch (const engine::AssetError& e) {
      engine::Log::Error("MotionPresets", std::string(e.what()) + "; components keep their own values");
      return MotionPresets{};
    }
  }();
  return shipped;
}

template <typename T>
const T* MotionPresets::Find(const std::map<std::string, T>& in, const char* kind, const std::string& name) const {
  const auto it = in.find(name);
  if (it != in.end()) return &it->second;
  ++_misses;
  engine::Log::Error("MotionPresets", std::string("no ") + kind + " preset \"" + name + "\"; the component keeps its own values");
  return nullptr;
}

void MotionPresets::Apply(const std::string& name, engine::ParticleEmitter& e) const {
  const Particles* p = Find(_particles, "particle", name);
  if (!p) return;
  Set(p->maxParticles, e.maxParticles);
  Set(p->sides, e.sides);
  Set(p->lifetimeMin, e.lifetimeMin);
  Set(p->lifetimeMax, e.lifetimeMax);
  Set(p->speedMin, e.speedMin);
  Set(p->speedMax, e.speedMax);
  Set(p->sizeMin, e.sizeMin);
  Set(p->sizeMax, e.sizeMax);
  Set(p->direction, e.direction);
  Set(p->spread, e.spread);
  Set(p->shapeRadius, e.shapeRadius);
  Set(p->drag, e.drag);
  Set(p->rate, e.rate);
  Set(p->gravity, e.gravity);
  Set(p->sizeOverLife, e.sizeOverLife);
  Set(p->worldSpace, e.worldSpace);
}

void MotionPresets::Apply(const std::string& name, Puffer& p) const {
  const PufferPreset* f = Find(_puffers, "puffer", name);
  if (!f) return;
  Set(f->rest, p.defaultScale);
  Set(f->grown, p.puffScale);
  Set(f->inDuration, p.puffInDuration);
  Set(f->outDuration, p.puffOutDuration);
  Set(f->midDelay, p.midDelay);
  if (f->rest) p.transform().localScale = {*f->rest, *f->rest, *f->rest};
}

void MotionPresets::Apply(const std::string& name, Mover& m) const {
  if (const MoverPreset* f = Find(_movers, "mover", name)) Set(f->duration, m.duration);
}

void MotionPresets::Apply(const std::string& name, Shaker& s) const {
  const ShakerPreset* f = Find(_shakers, "shaker", name);
  if (!f) return;
  Set(f->duration, s.defaultDuration);
  Set(f->amplitude, s.amplitude);
  Set(f->frequency, s.frequency);
  Set(f->rotationAmplitude, s.rotationAmplitude);
  Set(f->shakeRotation, s.shakeRotation);
}

}  // namespace game
