/*
 * Turns typed saves and loads into entries of one StoredSettings store. Each save picks an entry
 * kind and passes on the store's own success flag; the matching load asks for that kind and, when
 * nothing comes back, hands the key to WrongKind, which throws. Longs and doubles travel as
 * NumberText strings. The bridge caches nothing, so its only state is the store it shares
 * ownership of.
 */
#include "sdk/saving/DesktopSaveBridge.h"

#include <limits>

#include "sdk/saving/NumberText.h"
#include "sdk/saving/SaveFormatError.h"

namespace QIV::Saving {
namespace {

// Looks the key up again only to name the kind found, so a missing key and a wrong kind give
// different messages. Being [[noreturn]], it lets LoadLong and LoadDouble end on this call without
// a return value.
[[noreturn]] void WrongKind(engine::StoredSettings& settings, const std::string& key, const char* wanted) {
  const auto entry = settings.Get(key);
  throw SaveFormatError(std::string("the entry is ") +
                        (entry ? engine::StoredEntry::KindName(entry->kind) : "missing") + ", not " + wanted);
}

}  // namespace

DesktopSaveBridge::DesktopSaveBridge() : DesktopSaveBridge(engine::StoredSettings::Shared()) {}

// A null pointer selects an in-memory store, so the bridge still has somewhere to write.
DesktopSaveBridge::DesktopSaveBridge(std::shared_ptr<engine::StoredSettings> settings)
    : _settings(settings ? std::move(settings) : std::shared_ptr<engine::StoredSettings>(engine::StoredSettings::OpenInMemory())) {}

bool DesktopSaveBridge::SaveString(const std::string& k, const std::string& v) { return _settings->SetString(k, v); }

std::string DesktopSaveBridge::LoadString(const std::string& k) {
  auto v = _settings->GetString(k);
  if (!v) WrongKind(*_settings, k, "string");
  return std::move(*v);
}

bool DesktopSaveBridge::SaveBool(const std::string& k, bool v) { return _settings->SetInt(k, v ? 1 : 0); }

bool DesktopSaveBridge::LoadBool(const std::string& k) {
  const auto v = _settings->GetInt(k);
  if (!v) WrongKind(*_settings, k, "int (bool)");
  return *v == 1;
}

bool DesktopSaveBridge::SaveInt(const std::string& k, int32_t v) { return _settings->SetInt(k, v); }

int32_t DesktopSaveBridge::LoadInt(const std::string& k) {
  const auto v = _settings->GetInt(k);
  if (!v) WrongKind(*_settings, k, "int");
  // 2147483647 still passes, while 2147483648 throws instead of wrapping to a negative number.
  if (*v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) {
    throw SaveFormatError(std::to_string(*v) + " is outside the 32-bit range");
  }
  return static_cast<int32_t>(*v);
}

bool DesktopSaveBridge::SaveLong(const std::string& k, int64_t v) {
  return _settings->SetString(k, NumberText::FormatLong(v));
}

int64_t DesktopSaveBridge::LoadLong(const std::string& k) {
  // Text is tried first because SaveLong writes text. Text that fails to parse throws at once; the
  // integer entry is read only when no string is found.
  if (auto text = _settings->GetString(k)) {
    if (auto v = NumberText::ParseLong(*text)) return *v;
    throw SaveFormatError("\"" + text->substr(0, 64) + "\" is not a whole number");
  }
  if (auto i = _settings->GetInt(k)) return *i;
  WrongKind(*_settings, k, "string (long)");
}

// Widening to double is exact, so the cast in LoadFloat gives the same float back.
bool DesktopSaveBridge::SaveFloat(const std::string& k, float v) { return _settings->SetFloat(k, static_cast<double>(v)); }

float DesktopSaveBridge::LoadFloat(const std::string& k) {
  const auto v = _settings->GetFloat(k);
  if (!v) WrongKind(*_settings, k, "float");
  return static_cast<float>(*v);
}

bool DesktopSaveBridge::SaveDouble(const std::string& k, double v) {
  return _settings->SetString(k, NumberText::FormatDouble(v));
}

double DesktopSaveBridge::LoadDouble(const std::string& k) {
  if (auto text = _settings->GetString(k)) {
    if (auto v = NumberText::ParseDouble(*text)) return *v;
    throw SaveFormatError("\"" + text->substr(0, 64) + "\" is not a number");
  }
  if (auto f = _settings->GetFloat(k)) return *f;
  WrongKind(*_settings, k, "string (double)");
}

bool DesktopSaveBridge::KeyExists(const std::string& k) { return _settings->HasKey(k); }

std::string DesktopSaveBridge::LoadNativeDataAsJSONString(const std::string& k) { return LoadString(k); }

}  // namespace QIV::Saving
