#include "sdk/saving/QIVSave.h"

#include <map>
#include <set>

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "sdk/saving/NumberText.h"
#include "sdk/saving/SaveFormatError.h"

#if defined(__ANDROID__)
#include "sdk/saving/AndroidSaveBridge.h"
#elif defined(__APPLE__)
#include <TargetConditionals.h>
#if TARGET_OS_IOS
#include "sdk/saving/IOSSaveBridge.h"
#define TILESTACK_SAVE_IOS 1
#endif
#endif
#if !defined(__ANDROID__) && !defined(TILESTACK_SAVE_IOS)
#include "sdk/saving/DesktopSaveBridge.h"
#endif

namespace QIV::Saving {
namespace {

constexpr const char* TAG = "QIVSave";

struct StoreState {
  std::unique_ptr<SaveBridge> bridge;  // present once initialised
  // Faults already reported per key: a value read every frame logs once, until it is written anew.
  std::map<std::string, std::set<std::string>> reported;
  int transactionDepth = 0;
  SaveBridge* transactionBridge = nullptr;
};

StoreState& State() {
  static StoreState s;
  return s;
}

// True the first time a fault is told for a key, until the key is written anew: a value read or
// written every frame would otherwise log every frame.
bool FirstTime(const std::string& key, std::string fault) { return State().reported[key].insert(std::move(fault)).second; }

// Every operation needs a bridge; a caller that forgot InitializeBridge gets the platform's one
// rather than a null dereference.
SaveBridge& Require() {
  StoreState& s = State();
  if (!s.bridge) {
    // Start-up order is fixed: the store is set up before anything reads or writes it.
    engine::Log::Error(TAG, "the save store was used before it was set up; opening the platform's store now. "
                            "This should never happen and most likely was caused by something else breaking");
    QIVSave::InitializeBridge();
  }
  return *s.bridge;
}

// A load that cannot be answered from storage (bad text, wrong kind, a failing native call)
// yields the caller's default; the stored text stays as it is until the game writes the key.
template <class T, class Load>
T LoadOr(const std::string& key, const T& fallback, const char* type, Load load) {
  SaveBridge& b = Require();
  try {
    if (!b.KeyExists(key)) return fallback;
    return load(b);
  } catch (const SaveFormatError& e) {
    QIVSave::ReportBadText(key, type, e.what());
    return fallback;
  } catch (const std::exception& e) {
    if (FirstTime(key, std::string("load\n") + e.what())) {
      engine::Log::Error(TAG, "cannot load \"" + key + "\" (" + e.what() + "); using the default");
    }
    return fallback;
  }
}

}  // namespace

void QIVSave::InitializeBridge() {
  StoreState& s = State();
  if (s.bridge) return;
#if defined(__ANDROID__)
  s.bridge = std::make_unique<AndroidSaveBridge>();
#elif defined(TILESTACK_SAVE_IOS)
  s.bridge = std::make_unique<IOSSaveBridge>();
#else
  s.bridge = std::make_unique<DesktopSaveBridge>();
#endif
  s.bridge->Initialize();
}

void QIVSave::UseBridge(std::unique_ptr<SaveBridge> bridge) {
  StoreState& s = State();
  s.bridge = std::move(bridge);
  s.reported.clear();
  if (s.bridge) s.bridge->Initialize();
}

void QIVSave::Reset() {
  State().bridge.reset();
  State().reported.clear();
  State().transactionDepth = 0;
}

QIVSave::Transaction::Transaction() {
  StoreState& s = State();
  if (s.transactionDepth++ == 0) {
    s.transactionBridge = &Require();
    s.transactionBridge->BeginTransaction();
  }
}

QIVSave::Transaction::~Transaction() {
  StoreState& s = State();
  if (s.transactionDepth == 0 || --s.transactionDepth > 0) return;
  // A bridge swapped mid-moment (tests) must not receive the other bridge's commit.
  if (s.transactionBridge == s.bridge.get() && s.transactionBridge) s.transactionBridge->CommitTransaction();
  s.transactionBridge = nullptr;
}

bool QIVSave::IsInitialized() { return State().bridge != nullptr; }
SaveBridge* QIVSave::Bridge() { return State().bridge.get(); }

namespace {
// A write that landed replaces whatever text was found faulty: a new fault in it is worth a new
// line. A failed one left the faulty text in place, so it stays reported. A bridge that throws
// (a native call gone wrong) fails the write like any other failure instead of reaching the game.
template <class Save>
bool SaveWith(const std::string& key, Save save) {
  bool ok = false;
  try {
    ok = save(Require());
  } catch (const std::exception& e) {
    if (FirstTime(key, std::string("save\n") + e.what())) {
      engine::Log::Error(TAG, "cannot save \"" + key + "\" (" + e.what() + ")");
    }
    return false;
  }
  auto& reported = State().reported;
  if (ok && !reported.empty()) reported.erase(key);
  return ok;
}
}  // namespace

bool QIVSave::SaveString(const std::string& key, const std::string& value) {
  return SaveWith(key, [&](SaveBridge& b) { return b.SaveString(key, value); });
}
bool QIVSave::SaveBool(const std::string& key, bool value) {
  return SaveWith(key, [&](SaveBridge& b) { return b.SaveBool(key, value); });
}
bool QIVSave::SaveInt(const std::string& key, int32_t value) {
  return SaveWith(key, [&](SaveBridge& b) { return b.SaveInt(key, value); });
}
bool QIVSave::SaveLong(const std::string& key, int64_t value) {
  return SaveWith(key, [&](SaveBridge& b) { return b.SaveLong(key, value); });
}
bool QIVSave::SaveFloat(const std::string& key, float value) {
  return SaveWith(key, [&](SaveBridge& b) { return b.SaveFloat(key, value); });
}
bool QIVSave::SaveDouble(const std::string& key, double value) {
  return SaveWith(key, [&](SaveBridge& b) { return b.SaveDouble(key, value); });
}
bool QIVSave::SaveDecimal(const std::string& key, long double value) {
  return SaveString(key, NumberText::FormatDecimal(value));
}

std::string QIVSave::LoadString(const std::string& key, const std::string& d) {
  return LoadOr(key, d, "string", [&](SaveBridge& b) { return b.LoadString(key); });
}
bool QIVSave::LoadBool(const std::string& key, bool d) {
  return LoadOr(key, d, "bool", [&](SaveBridge& b) { return b.LoadBool(key); });
}
int32_t QIVSave::LoadInt(const std::string& key, int32_t d) {
  return LoadOr(key, d, "int", [&](SaveBridge& b) { return b.LoadInt(key); });
}
int64_t QIVSave::LoadLong(const std::string& key, int64_t d) {
  return LoadOr(key, d, "long", [&](SaveBridge& b) { return b.LoadLong(key); });
}
float QIVSave::LoadFloat(const std::string& key, float d) {
  return LoadOr(key, d, "float", [&](SaveBridge& b) { return b.LoadFloat(key); });
}
double QIVSave::LoadDouble(const std::string& key, double d) {
  return LoadOr(key, d, "double", [&](SaveBridge& b) { return b.LoadDouble(key); });
}
long double QIVSave::LoadDecimal(const std::string& key, long double d) {
  return LoadOr(key, d, "decimal", [&](SaveBridge& b) {
    const std::string text = b.LoadString(key);
    if (auto v = NumberText::ParseDecimal(text)) return *v;
    throw SaveFormatError("\"" + text.substr(0, 64) + "\" is not a number");
  });
}

bool QIVSave::SaveDecimal(const std::string& key, const engine::Decimal& value) { return SaveString(key, value.ToString()); }

engine::Decimal QIVSave::LoadDecimal(const std::string& key, const engine::Decimal& d) {
  return LoadOr(key, d, "decimal", [&](SaveBridge& b) {
    const std::string text = b.LoadString(key);
    if (auto v = engine::Decimal::Parse(text)) return *v;
    throw SaveFormatError("\"" + text.substr(0, 64) + "\" is not a number");
  });
}

std::optional<std::string> QIVSave::LoadStoredText(const std::string& key, const char* type) {
  return LoadOr(key, std::optional<std::string>(), type,
                [&](SaveBridge& b) { return std::optional<std::string>(b.LoadString(key)); });
}

bool QIVSave::KeyExists(const std::string& key) {
  try {
    return Require().KeyExists(key);
  } catch (const std::exception& e) {
    if (FirstTime(key, std::string("exists\n") + e.what())) {
      engine::Log::Error(TAG, "cannot tell whether \"" + key + "\" is stored (" + e.what() + "); treating it as missing");
    }
    return false;
  }
}

std::string QIVSave::StorageProblem() {
  SaveBridge* b = State().bridge.get();
  if (!b) return {};
  try {
    return b->StorageProblem();
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::string QIVSave::LoadNativeDataAsJSONString(const std::string& key, const std::string& d) {
  return LoadOr(key, d, "string", [&](SaveBridge& b) { return b.LoadNativeDataAsJSONString(key); });
}

void QIVSave::ReportBadText(const std::string& key, const char* type, const std::string& why) {
  if (!FirstTime(key, std::string(type) + '\n' + why)) return;
  engine::Log::Error(TAG, "stored value of \"" + key + "\" is not a valid " + type + " (" + why +
                              "); using the default and leaving the stored text as it is");
}

void QIVSave::ReportUnsavable(const std::string& key, const std::string& why) {
  engine::Log::Error(TAG, "cannot turn the value for \"" + key + "\" into JSON (" + why + "); nothing was saved");
}

}  // namespace QIV::Saving

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVSave", engine::ResetStage::Store,
                                                           &QIV::Saving::QIVSave::Reset};
}  // namespace
