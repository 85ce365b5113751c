#pragma once
// JSON for records that list their members (see RecordField.h). Writing emits every member in the
// listed order; reading assigns only the members present in the text, so a member added after the
// text was written keeps the value it had, and a stored member the record no longer lists is
// ignored. A member of the wrong JSON type fails the whole read (nlohmann's type error).
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <tuple>

#include "sdk/saving/RecordField.h"

namespace nlohmann {

template <class T>
  requires QIV::Saving::SaveRecord<T>
struct adl_serializer<T, void> {
  template <class Json>
  static void to_json(Json& j, const T& record) {
    j = Json::object();
    std::apply([&](const auto&... field) { ((j[field.name] = record.*(field.member)), ...); }, T::Fields());
  }

  template <class Json>
  static void from_json(const Json& j, T& record) {
    if (!j.is_object()) throw std::invalid_argument(std::string("expected a JSON object, found ") + j.type_name());
    std::apply(
        [&](const auto&... field) {
          (
              [&] {
                const auto it = j.find(field.name);
                if (it != j.end()) it->get_to(record.*(field.member));
              }(),
              ...);
        },
        T::Fields());
  }
};

}  // namespace nlohmann
