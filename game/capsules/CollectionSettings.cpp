#include "game/capsules/CollectionSettings.h"

#include <cmath>

#include "engine/Assets.h"

namespace game {

namespace {
int32_t Count(const engine::AssetReader& reader, const nlohmann::ordered_json& obj, const std::string& pointer,
              const char* name, int32_t min, int32_t max) {
  const auto& v = reader.Member(obj, pointer, name);
  const std::string at = pointer + "/" + name;
  if (!v.is_number_integer()) reader.Fail(at, "expected an integer");
  // An unsigned value above INT64_MAX is capped, since a plain cast would make it negative; it is
  // then refused as too large.
  const int64_t n = v.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), INT64_MAX))
                                           : v.get<int64_t>();
  if (n < min || n > max) {
    reader.Fail(at, std::to_string(n) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
  }
  return static_cast<int32_t>(n);
}

engine::Vec2 Pair(const engine::AssetReader& reader, const nlohmann::ordered_json& obj, const std::string& pointer,
                  const char* name, bool positive) {
  const auto& v = reader.Member(obj, pointer, name);
  const std::string at = pointer + "/" + name;
  const engine::Vec2 out{reader.Float(v, at, "x"), reader.Float(v, at, "y")};
  if (positive) {
    if (!(out.x > 0)) reader.Fail(at + "/x", "a cell must be wider than 0");
    if (!(out.y > 0)) reader.Fail(at + "/y", "a cell must be taller than 0");
    for (const auto& [value, axis] : {std::pair{out.x, "/x"}, std::pair{out.y, "/y"}}) {
      if (value < CollectionSettings::MinCell || value > CollectionSettings::MaxCell) {
        reader.Fail(at + axis, std::to_string(value) + " is outside " + std::to_string(CollectionSettings::MinCell) +
                                   ".." + std::to_string(CollectionSettings::MaxCell));
      }
    }
  } else {
    for (const auto& [value, axis] : {std::pair{out.x, "/x"}, std::pair{out.y, "/y"}}) {
      if (std::fabs(value) > CollectionSettings::MaxView) {
        reader.Fail(at + axis, std::to_string(value) + " is outside -" + std::to_string(CollectionSettings::MaxView) +
                                   ".." + std::to_string(CollectionSettings::MaxView));
      }
    }
  }
  return out;
}
}  // namespace

CollectionSettings CollectionSettings::Load(std::string_view relative) {
  return FromJson(engine::Assets::LoadJson(relative), "assets/" + std::string(relative));
}

CollectionSettings CollectionSettings::FromJson(const nlohmann::ordered_json& root, const std::string& displayName) {
  const engine::AssetReader reader(displayName, root);
  CollectionSettings s;
  const auto& dims = reader.Member(root, "", "displayDimensions");
  // Zero columns would put every icon in one endless row (and divide by zero placing them).
  s.displayDimensions.x = Count(reader, dims, "/displayDimensions", "x", 1, MaxColumns);
  // Zero rows is accepted, unlike zero columns: the row count is never a divisor here, and the
  // display's Rows() is declared to cover every icon anyway.
  s.displayDimensions.y = Count(reader, dims, "/displayDimensions", "y", 0, MaxRows);
  s.spacePerIcon = Pair(reader, root, "", "spacePerIcon", true);
  s.viewPosition = Pair(reader, root, "", "viewPosition", false);
  return s;
}

}  // namespace game
