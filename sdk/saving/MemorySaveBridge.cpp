#include "sdk/saving/MemorySaveBridge.h"

#include <charconv>

namespace QIV::Saving {

bool MemorySaveBridge::Put(const std::string& k, Value v) {
  if (_failWrites) return false;
  ++_writes;
  _values[k] = std::move(v);
  return true;
}

std::string MemorySaveBridge::LoadString(const std::string& k) {
  auto it = _values.find(k);
  if (it == _values.end()) return {};
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return {};
}

bool MemorySaveBridge::LoadBool(const std::string& k) {
  auto it = _values.find(k);
  if (it == _values.end()) return false;
  auto* i = std::get_if<int64_t>(&it->second);
  return i && *i == 1;
}

int32_t MemorySaveBridge::LoadInt(const std::string& k) {
  auto it = _values.find(k);
  if (it == _values.end()) return 0;
  auto* i = std::get_if<int64_t>(&it->second);
  return i ? static_cast<int32_t>(*i) : 0;
}

int64_t MemorySaveBridge::LoadLong(const std::string& k) {
  const std::string s = LoadString(k);
  int64_t v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

float MemorySaveBridge::LoadFloat(const std::string& k) { return static_cast<float>(LoadDouble(k)); }

double MemorySaveBridge::LoadDouble(const std::string& k) {
  auto it = _values.find(k);
  if (it == _values.end()) return 0;
  auto* d = std::get_if<double>(&it->second);
  return d ? *d : 0;
}

}  // namespace QIV::Saving
