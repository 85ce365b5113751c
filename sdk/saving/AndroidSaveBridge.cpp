/*
 * Forwards saves and loads to one native Android store object and hands its results back
 * unchanged; on other platforms it compiles to nothing. Initialize creates that object, so it has
 * to run before the other calls. Doubles are the exception: they travel through the string calls
 * as text, and LoadDouble checks that text on the way back.
 */
#if defined(__ANDROID__)
#include "sdk/saving/AndroidSaveBridge.h"

#include "engine/Log.h"
#include "sdk/saving/NumberText.h"
#include "sdk/saving/SaveFormatError.h"

namespace QIV::Saving {

// A failed Create is only logged, not thrown or returned, so the caller carries on without a
// working store.
void AndroidSaveBridge::Initialize() {
  if (!_nativeSaveObject.Create()) {
    engine::Log::Error("AndroidSaveBridge", "QIVNativeSavingAndroid could not be created; saves will fail");
  }
}

bool AndroidSaveBridge::SaveString(const std::string& k, const std::string& v) { return _nativeSaveObject.SaveString(k, v); }
std::string AndroidSaveBridge::LoadString(const std::string& k) { return _nativeSaveObject.LoadString(k); }
bool AndroidSaveBridge::SaveBool(const std::string& k, bool v) { return _nativeSaveObject.SaveBool(k, v); }
bool AndroidSaveBridge::LoadBool(const std::string& k) { return _nativeSaveObject.LoadBool(k); }
bool AndroidSaveBridge::SaveInt(const std::string& k, int32_t v) { return _nativeSaveObject.SaveInt(k, v); }
int32_t AndroidSaveBridge::LoadInt(const std::string& k) { return _nativeSaveObject.LoadInt(k); }
bool AndroidSaveBridge::SaveLong(const std::string& k, int64_t v) { return _nativeSaveObject.SaveLong(k, v); }
int64_t AndroidSaveBridge::LoadLong(const std::string& k) { return _nativeSaveObject.LoadLong(k); }
bool AndroidSaveBridge::SaveFloat(const std::string& k, float v) { return _nativeSaveObject.SaveFloat(k, v); }
float AndroidSaveBridge::LoadFloat(const std::string& k) { return _nativeSaveObject.LoadFloat(k); }

bool AndroidSaveBridge::SaveDouble(const std::string& k, double v) {
  return _nativeSaveObject.SaveString(k, NumberText::FormatDouble(v));
}

// Text that does not parse throws instead of giving 0, so damaged data can't pass for a stored
// value; the message quotes at most 64 characters.
double AndroidSaveBridge::LoadDouble(const std::string& k) {
  const std::string text = _nativeSaveObject.LoadString(k);
  if (auto v = NumberText::ParseDouble(text)) return *v;
  throw SaveFormatError("\"" + text.substr(0, 64) + "\" is not a number");
}

bool AndroidSaveBridge::KeyExists(const std::string& k) { return _nativeSaveObject.KeyExists(k); }
// Returns the stored string as it is; nothing here checks that it is JSON.
std::string AndroidSaveBridge::LoadNativeDataAsJSONString(const std::string& k) { return _nativeSaveObject.LoadString(k); }

}  // namespace QIV::Saving
#endif
