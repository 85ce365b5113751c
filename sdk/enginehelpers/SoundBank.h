#pragma once
// Every effect group of the game, synthesised from the presets in assets/sounds.json at start.
// A group the code asks for that the file lacks is an empty group (logged when played), so a
// trimmed preset file costs sound, never play.
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/enginehelpers/SoundGroup.h"

namespace QIV::EngineHelpers {

class SoundBank {
 public:
  // Throws engine::AssetError naming file and pointer on a bad preset.
  static SoundBank Load(std::string_view relative = "sounds.json");
  static SoundBank FromJson(const nlohmann::ordered_json& root, const std::string& displayName);

  const SoundGroup& Group(const std::string& name) const;
  // For players that keep a cursor in the group (PlayNext).
  SoundGroup& Group(const std::string& name);
  bool Has(const std::string& name) const { return _groups.count(name) != 0; }
  const std::map<std::string, SoundGroup>& Groups() const { return _groups; }

 private:
  std::map<std::string, SoundGroup> _groups;
};

}  // namespace QIV::EngineHelpers
