#include "sdk/saving/QIVSave.h"

#include <cstdio>

#include "engine/Log.h"
#include "sdk/saving/MemorySaveBridge.h"

namespace QIV::Saving {
namespace {

struct StoreState {
  std::unique_ptr<SaveBridge> bridge;
  bool initialized = false;
};

StoreState& State() {
  static StoreState s;
  return s;
}

SaveBridge& Require() {
  StoreState& s = State();
  if (!s.bridge) QIVSave::InitializeBridge();
  return *s.bridge;
}

}  // namespace

void QIVSave::InitializeBridge() {
  StoreState& s = State();
  if (s.initialized) return;
  // Until the desktop bridge over stored settings is wired, fall back to memory.
  s.bridge = std::make_unique<MemorySaveBridge>();
  s.bridge->Initialize();
  s.initialized = true;
}

void QIVSave::UseBridge(std::unique_ptr<SaveBridge> bridge) {
  StoreState& s = State();
  s.bridge = std::move(bridge);
  if (s.bridge) s.bridge->Initialize();
  s.initialized = s.bridge != nullptr;
}

void QIVSave::Reset() {
  State().bridge.reset();
  State().initialized = false;
}

bool QIVSave::IsInitialized() { return State().initialized; }
SaveBridge* QIVSave::Bridge() { return State().bridge.get(); }

bool QIVSave::SaveString(const std::string& key, const std::string& value) { return Require().SaveString(key, value); }
bool QIVSave::SaveBool(const std::string& key, bool value) { return Require().SaveBool(key, value); }
bool QIVSave::SaveInt(const std::string& key, int32_t value) { return Require().SaveInt(key, value); }
bool QIVSave::SaveLong(const std::string& key, int64_t value) { return Require().SaveLong(key, value); }
bool QIVSave::SaveFloat(const std::string& key, float value) { return Require().SaveFloat(key, value); }
bool QIVSave::SaveDouble(const std::string& key, double value) { return Require().SaveDouble(key, value); }

bool QIVSave::SaveDecimal(const std::string& key, long double value) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.30Lf", value);
  return SaveString(key, buf);
}

std::string QIVSave::LoadString(const std::string& key, const std::string& d) {
  SaveBridge& b = Require();
  return b.KeyExists(key) ? b.LoadString(key) : d;
}
bool QIVSave::LoadBool(const std::string& key, bool d) {
  SaveBridge& b = Require();
  return b.KeyExists(key) ? b.LoadBool(key) : d;
}
int32_t QIVSave::LoadInt(const std::string& key, int32_t d) {
  SaveBridge& b = Require();
  return b.KeyExists(key) ? b.LoadInt(key) : d;
}
int64_t QIVSave::LoadLong(const std::string& key, int64_t d) {
  SaveBridge& b = Require();
  return b.KeyExists(key) ? b.LoadLong(key) : d;
}
float QIVSave::LoadFloat(const std::string& key, float d) {
  SaveBridge& b = Require();
  return b.KeyExists(key) ? b.LoadFloat(key) : d;
}
double QIVSave::LoadDouble(const std::string& key, double d) {
  SaveBridge& b = Require();
  return b.KeyExists(key) ? b.LoadDouble(key) : d;
}
long double QIVSave::LoadDecimal(const std::string& key, long double d) {
  if (!KeyExists(key)) return d;
  const std::string text = LoadString(key);
  try {
    return std::stold(text);
  } catch (const std::exception& e) {
    ReportBadText(key, "decimal", e.what());
    return d;
  }
}

bool QIVSave::KeyExists(const std::string& key) { return Require().KeyExists(key); }

std::string QIVSave::LoadNativeDataAsJSONString(const std::string& key, const std::string& d) {
  SaveBridge& b = Require();
  return b.KeyExists(key) ? b.LoadNativeDataAsJSONString(key) : d;
}

void QIVSave::ReportBadText(const std::string& key, const char* type, const std::string& why) {
  engine::Log::Error("QIVSave", "stored value of \"" + key + "\" is not a valid " + type + " (" + why +
                                    "); using the default and leaving the stored text as it is");
}

}  // namespace QIV::Saving
