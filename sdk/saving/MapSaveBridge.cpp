/*
 * Keeps typed entries in one hash map and answers loads through As, which yields a pointer only if
 * the key exists and holds the requested type. Saves overwrite an existing entry whatever its type
 * and return true. Longs and doubles are stored through SaveString as NumberText text, so their
 * loads accept two kinds of entry.
 */
#include "sdk/saving/MapSaveBridge.h"

#include "sdk/saving/NumberText.h"
#include "sdk/saving/SaveFormatError.h"

namespace QIV::Saving {
namespace {
// Null covers both a missing key and an entry of another type, so the loaders throw the same error
// for both. The pointer leads into the map and must not be used after that entry changes.
template <class T, class V>
const T* As(const std::unordered_map<std::string, V>& m, const std::string& k) {
  auto it = m.find(k);
  return it == m.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

bool MapSaveBridge::SaveString(const std::string& k, const std::string& v) {
  auto it = _values.find(k);
  if (it != _values.end()) {
    // Reuse the stored string's buffer: the board is rewritten after every tap.
    if (auto* s = std::get_if<std::string>(&it->second)) {
      s->assign(v);
      return true;
    }
    it->second = v;
    return true;
  }
  _values.emplace(k, v);
  return true;
}

std::string MapSaveBridge::LoadString(const std::string& k) {
  const std::string* s = As<std::string>(_values, k);
  if (!s) throw SaveFormatError("not a string entry");
  return *s;
}

bool MapSaveBridge::SaveBool(const std::string& k, bool v) {
  // The explicit int64_t selects the variant alternative that LoadBool asks for.
  _values[k] = static_cast<int64_t>(v ? 1 : 0);
  return true;
}

bool MapSaveBridge::LoadBool(const std::string& k) {
  const int64_t* i = As<int64_t>(_values, k);
  if (!i) throw SaveFormatError("not an integer (bool) entry");
  return *i == 1;
}

bool MapSaveBridge::SaveInt(const std::string& k, int32_t v) {
  _values[k] = static_cast<int64_t>(v);
  return true;
}

int32_t MapSaveBridge::LoadInt(const std::string& k) {
  const int64_t* i = As<int64_t>(_values, k);
  if (!i) throw SaveFormatError("not an integer entry");
  // Only SaveBool and SaveInt create integer entries, so the value fits in 32 bits.
  return static_cast<int32_t>(*i);
}

bool MapSaveBridge::SaveLong(const std::string& k, int64_t v) { return SaveString(k, NumberText::FormatLong(v)); }

int64_t MapSaveBridge::LoadLong(const std::string& k) {
  if (const int64_t* i = As<int64_t>(_values, k)) return *i;  // an integer entry reads as a long too
  // A missing key or a float entry makes LoadString throw here, before any parsing.
  const auto v = NumberText::ParseLong(LoadString(k));
  if (!v) throw SaveFormatError("not a long text");
  return *v;
}

bool MapSaveBridge::SaveFloat(const std::string& k, float v) {
  _values[k] = static_cast<double>(v);
  return true;
}

float MapSaveBridge::LoadFloat(const std::string& k) {
  const double* d = As<double>(_values, k);
  if (!d) throw SaveFormatError("not a float entry");
  return static_cast<float>(*d);
}

bool MapSaveBridge::SaveDouble(const std::string& k, double v) { return SaveString(k, NumberText::FormatDouble(v)); }

double MapSaveBridge::LoadDouble(const std::string& k) {
  if (const double* d = As<double>(_values, k)) return *d;  // a float entry reads as a double too
  // An integer entry is not widened to a double: LoadString throws on it.
  const auto v = NumberText::ParseDouble(LoadString(k));
  if (!v) throw SaveFormatError("not a double text");
  return *v;
}

}  // namespace QIV::Saving
