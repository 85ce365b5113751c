#pragma once
// JSON for records that list their members (see RecordField.h). Writing emits every member in the
// listed order; reading assigns only the members present in the text, so a member added after the
// text was written keeps the value it had, and a stored member the record no longer lists is
// ignored. A member of the wrong JSON type fails the whole read (nlohmann's type error), except
// that null where text belongs reads as empty text: the other platforms write a string they never
// set as null, and that must not cost the rest of the record.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/Decimal.h"
#include "engine/Log.h"
#include "sdk/saving/RecordField.h"

namespace QIV::Saving {

// A stored number outside its member's type (a hand edit, another platform's wider type). The
// record reader leaves that member as it was and says so.
struct NumberOutOfRange : std::out_of_range {
  using std::out_of_range::out_of_range;
};

// Reads `j` into `out` as nlohmann's get_to would, but with null text read as empty text, also
// inside lists, string-keyed dictionaries and records, and numbers that do not fit their member
// refused (NumberOutOfRange) rather than wrapped.
template <class Json, class T>
void ReadJson(const Json& j, T& out);

}  // namespace QIV::Saving

namespace nlohmann {

// A text member that may be null ("no id yet") is a std::optional: null in JSON when empty.
template <class T>
struct adl_serializer<std::optional<T>, void> {
  template <class Json>
  static void to_json(Json& j, const std::optional<T>& value) {
    if (value) {
      j = *value;
    } else {
      j = nullptr;
    }
  }
  template <class Json>
  static void from_json(const Json& j, std::optional<T>& value) {
    if (j.is_null()) {
      value.reset();
    } else {
      value = j.template get<T>();
    }
  }
};

// Decimals are JSON numbers written in their exact decimal text (AppendJson below). A number read
// back goes through the shortest text of the parsed double, so values of up to 15 significant
// digits come back exactly; a text holding a decimal is accepted too.
template <>
struct adl_serializer<engine::Decimal, void> {
  template <class Json>
  static void to_json(Json& j, const engine::Decimal& value) {
    j = value.ToDouble();
  }
  template <class Json>
  static void from_json(const Json& j, engine::Decimal& value) {
    if (j.is_number_integer()) {
      value = engine::Decimal::FromInt(j.template get<int64_t>());
      return;
    }
    std::string text;
    if (j.is_number_float()) {
      char buf[40];
      const auto res = std::to_chars(buf, buf + sizeof buf, j.template get<double>());
      text.assign(buf, res.ptr);
    } else if (j.is_string()) {
      text = j.template get<std::string>();
    } else {
      throw std::invalid_argument(std::string("expected a decimal number, found ") + j.type_name());
    }
    const auto parsed = engine::Decimal::Parse(text);
    if (!parsed) throw std::invalid_argument("\"" + text.substr(0, 40) + "\" is not a decimal number");
    value = *parsed;
  }
};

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
                if (it == j.end()) return;
                // A number its member cannot hold costs that member only, never the record.
                try {
                  QIV::Saving::ReadJson(*it, record.*(field.member));
                } catch (const QIV::Saving::NumberOutOfRange& e) {
                  engine::Log::Warning("Save", std::string("member \"") + field.name + "\": " + e.what() +
                                                   "; it keeps its default");
                }
              }(),
              ...);
        },
        T::Fields());
  }
};

}  // namespace nlohmann

namespace QIV::Saving {

// Appends the JSON text of `value` exactly as nlohmann::ordered_json(value).dump() (with invalid
// UTF-8 replaced) would write it, without building the document first: a full board record is
// written on every tap, and the document tree costs several times the text. Types it does not
// know go through the document.
template <class T>
void AppendJson(std::string& out, const T& value);

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class A>
struct IsVector<std::vector<bool, A>> : std::false_type {};  // packed bits: left to the serializer
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};

inline void AppendString(std::string& out, const std::string& s) {
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x80 || c == '"' || c == '\\') {
      // Escapes and UTF-8 checking are the serializer's business; plain text is the common case.
      out += nlohmann::ordered_json(s).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
      return;
    }
  }
  out += '"';
  out += s;
  out += '"';
}

template <class Json>
std::string NumberText(const Json& j) {
  return j.dump().substr(0, 40);
}

// The number in j as an I, when it is a whole number I can hold.
template <class Json, class I>
bool ReadInteger(const Json& j, I& out) {
  using Limits = std::numeric_limits<I>;
  if (j.is_number_unsigned()) {
    const auto v = j.template get<uint64_t>();
    if (v > static_cast<uint64_t>(Limits::max())) return false;
    out = static_cast<I>(v);
    return true;
  }
  if (j.is_number_integer()) {
    const auto v = j.template get<int64_t>();
    if constexpr (std::is_unsigned_v<I>) {
      if (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(Limits::max())) return false;
    } else {
      if (v < static_cast<int64_t>(Limits::min()) || v > static_cast<int64_t>(Limits::max())) return false;
    }
    out = static_cast<I>(v);
    return true;
  }
  // A float only when it is a whole number inside the range.
  const double d = j.template get<double>();
  if (!std::isfinite(d) || d != std::trunc(d)) return false;
  // Both bounds are exact in a double: the lowest value is 0 or minus a power of two.
  if (d < static_cast<double>(Limits::min()) || d >= std::ldexp(1.0, Limits::digits)) return false;
  out = static_cast<I>(d);
  return true;
}

}  // namespace detail

template <class Json, class T>
void ReadJson(const Json& j, T& out) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (j.is_null()) {
      out.clear();
    } else {
      j.get_to(out);
    }
  } else if constexpr (detail::IsVector<T>::value) {
    if (!j.is_array()) throw std::invalid_argument(std::string("expected a JSON array, found ") + j.type_name());
    T read;
    read.reserve(j.size());
    for (const auto& element : j) ReadJson(element, read.emplace_back());
    out = std::move(read);
  } else if constexpr (detail::IsStringMap<T>::value) {
    if (!j.is_object()) throw std::invalid_argument(std::string("expected a JSON object, found ") + j.type_name());
    T read;
    for (const auto& [key, value] : j.items()) ReadJson(value, read[key]);
    out = std::move(read);
  } else if constexpr (std::is_enum_v<T>) {
    if (!j.is_number()) {
      j.get_to(out);
      return;
    }
    std::underlying_type_t<T> raw{};
    ReadJson(j, raw);
    out = static_cast<T>(raw);
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (!j.is_number()) {
      j.get_to(out);
      return;
    }
    if (!detail::ReadInteger(j, out)) throw NumberOutOfRange(detail::NumberText(j) + " does not fit its type");
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) {
      j.get_to(out);
      return;
    }
    const double d = j.template get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
      throw NumberOutOfRange(detail::NumberText(j) + " does not fit its type");
    }
    out = static_cast<T>(d);
  } else {
    j.get_to(out);
  }
}

template <class T>
void AppendJson(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_enum_v<T>) {
    AppendJson(out, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_integral_v<T>) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
  } else if constexpr (std::is_same_v<T, std::string>) {
    detail::AppendString(out, value);
  } else if constexpr (std::is_same_v<T, engine::Decimal>) {
    out += value.ToString();
  } else if constexpr (detail::IsOptional<T>::value) {
    if (value) {
      AppendJson(out, *value);
    } else {
      out += "null";
    }
  } else if constexpr (SaveRecord<T>) {
    out += '{';
    bool first = true;
    std::apply(
        [&](const auto&... field) {
          (
              [&] {
                if (!first) out += ',';
                first = false;
                detail::AppendString(out, field.name);
                out += ':';
                AppendJson(out, value.*(field.member));
              }(),
              ...);
        },
        T::Fields());
    out += '}';
  } else if constexpr (detail::IsVector<T>::value) {
    out += '[';
    for (size_t i = 0; i < value.size(); ++i) {
      if (i) out += ',';
      AppendJson(out, value[i]);
    }
    out += ']';
  } else if constexpr (detail::IsStringMap<T>::value) {
    out += '{';
    bool first = true;
    for (const auto& [k, v] : value) {
      if (!first) out += ',';
      first = false;
      detail::AppendString(out, k);
      out += ':';
      AppendJson(out, v);
    }
    out += '}';
  } else {
    out += nlohmann::ordered_json(value).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
}

}  // namespace QIV::Saving
