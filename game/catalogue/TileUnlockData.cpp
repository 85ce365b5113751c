#include "game/catalogue/TileUnlockData.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace game {
namespace {

int32_t ReadCounter(const nlohmann::ordered_json& j, const char* name, int32_t fallback) {
  auto it = j.find(name);
  if (it == j.end()) return fallback;
  // A counter that is fractional, negative or out of 32-bit range is a damaged record, not a number
  // to round: refusing it makes the whole record read as the default.
  if (!it->is_number_integer()) throw std::invalid_argument(std::string(name) + " is not an integer");
  const auto value = it->get<int64_t>();
  if (value < 0 || value > std::numeric_limits<int32_t>::max()) {
    throw std::out_of_range(std::string(name) + " is out of range");
  }
  return static_cast<int32_t>(value);
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const TileUnlockData& data) {
  j = nlohmann::ordered_json::object();
  j["unlocked"] = data.unlocked;
  j["matches"] = data.matches;
  j["duplicates"] = data.duplicates;
}

void from_json(const nlohmann::ordered_json& j, TileUnlockData& data) {
  if (!j.is_object()) throw std::invalid_argument("unlock record is not an object");
  TileUnlockData read;
  if (auto it = j.find("unlocked"); it != j.end()) {
    if (!it->is_boolean()) throw std::invalid_argument("unlocked is not true or false");
    read.unlocked = it->get<bool>();
  }
  read.matches = ReadCounter(j, "matches", read.matches);
  read.duplicates = ReadCounter(j, "duplicates", read.duplicates);
  data = read;
}

}  // namespace game
