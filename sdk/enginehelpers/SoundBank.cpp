#include "sdk/enginehelpers/SoundBank.h"

#include <cmath>

#include "engine/Assets.h"
#include "engine/SoundSynth.h"

namespace QIV::EngineHelpers {
namespace {

float Opt(const engine::AssetReader& r, const nlohmann::ordered_json& obj, const std::string& pointer, const char* name,
          float fallback) {
  // The fallback covers an absent key; a present one goes through the reader's Float.
  return obj.contains(name) ? r.Float(obj, pointer, name) : fallback;
}

}  // namespace

SoundBank SoundBank::Load(std::string_view relative) {
  return FromJson(engine::Assets::LoadJson(relative), "assets/" + std::string(relative));
}

SoundBank SoundBank::FromJson(const nlohmann::ordered_json& root, const std::string& displayName) {
  const engine::AssetReader r(displayName, root);
  SoundBank bank;
  const auto& groups = r.Member(root, "", "groups");
  if (!groups.is_object()) r.Fail("/groups", "expected an object");
  for (const auto& [name, g] : groups.items()) {
    const std::string gp = "/groups/" + name;
    SoundGroup group;
    group.name = name;
    group.defaultVolume = Opt(r, g, gp, "volume", 1);
    group.defaultPitch = Opt(r, g, gp, "pitch", 1);
    group.defaultVolumeVariability = Opt(r, g, gp, "volumeSpread", 0);
    group.defaultPitchVariability = Opt(r, g, gp, "pitchSpread", 0);
    const auto& clips = r.Array(g, gp, "clips");
    if (clips.size() > 16) r.Fail(gp + "/clips", "at most 16 clips");
    for (size_t i = 0; i < clips.size(); ++i) {
      const std::string cp = gp + "/clips/" + std::to_string(i);
      engine::SynthPreset preset = engine::SoundSynth::FromJson(clips[i], displayName, cp);
      if (preset.name.empty()) preset.name = name;
      const int variants = clips[i].contains("variants") ? r.Int(clips[i], cp, "variants") : 1;
      if (variants < 1 || variants > 8) r.Fail(cp + "/variants", "expected 1 to 8");
      const float step = Opt(r, clips[i], cp, "variantSemitones", 2);
      for (int k = 0; k < variants; ++k) {
        engine::SynthPreset v = preset;
        const float ratio = std::exp2(step * static_cast<float>(k) / 12.0f);
        for (engine::SynthVoice& voice : v.voices) {
          voice.frequency *= ratio;
          voice.frequencyEnd *= ratio;
        }
        if (variants > 1) v.name += "-" + std::to_string(k);
        group.sounds.push_back(engine::SoundSynth::Render(v));
      }
    }
    bank._groups[name] = std::move(group);
  }
  return bank;
}

SoundGroup& SoundBank::Group(const std::string& name) {
  // The const overload returns an element of this non-const bank or of the non-const missing map,
  // so writing through the result is defined.
  return const_cast<SoundGroup&>(static_cast<const SoundBank&>(*this).Group(name));
}

const SoundGroup& SoundBank::Group(const std::string& name) const {
  auto it = _groups.find(name);
  if (it != _groups.end()) return it->second;
  // Static, so the returned reference outlives the call and an unknown name's once-only warning
  // flag persists across banks. Has still answers false for it.
  static std::map<std::string, SoundGroup> missing;
  SoundGroup& g = missing[name];
  g.name = name;
  return g;
}

}  // namespace QIV::EngineHelpers
