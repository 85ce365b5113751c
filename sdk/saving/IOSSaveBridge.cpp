/*
 * Saves and loads values through C functions of the app's glue on iOS, and refuses every operation
 * but Initialize on other platforms. The preprocessor compiles one of two sets of method bodies.
 * On iOS, bools, ints and floats cross in native types, while longs and doubles become NumberText
 * strings and go through SaveString and LoadString. The bridge itself holds no state.
 */
#include "sdk/saving/IOSSaveBridge.h"

#include <stdexcept>

#include "sdk/saving/NumberText.h"
#include "sdk/saving/SaveFormatError.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#if defined(__APPLE__) && TARGET_OS_IOS
// Implemented by the app's Objective-C glue over NSUserDefaults standardUserDefaults. Strings are
// UTF-8; the returned string of LoadString is owned by the glue until the next call.
extern "C" {
// Key and value cross as C strings, so neither may contain a NUL byte.
bool QIVNativeSavingIOS_SetString(const char* key, const char* value);
const char* QIVNativeSavingIOS_GetString(const char* key);
bool QIVNativeSavingIOS_SetBool(const char* key, bool value);
bool QIVNativeSavingIOS_GetBool(const char* key);
bool QIVNativeSavingIOS_SetInteger(const char* key, int64_t value);
int64_t QIVNativeSavingIOS_GetInteger(const char* key);
bool QIVNativeSavingIOS_SetFloat(const char* key, float value);
float QIVNativeSavingIOS_GetFloat(const char* key);
// The bool, integer and float getters return bare values, so this call is needed to tell a missing
// key from a stored false or zero.
bool QIVNativeSavingIOS_HasKey(const char* key);
}

namespace QIV::Saving {

void IOSSaveBridge::Initialize() {}
bool IOSSaveBridge::SaveString(const std::string& k, const std::string& v) { return QIVNativeSavingIOS_SetString(k.c_str(), v.c_str()); }
std::string IOSSaveBridge::LoadString(const std::string& k) {
  // The conversion to std::string below copies the text before another glue call can invalidate
  // this pointer.
  const char* v = QIVNativeSavingIOS_GetString(k.c_str());
  // A std::string must not be built from null, so null becomes empty; LoadLong and LoadDouble then
  // throw, because empty text is no number.
  return v ? v : "";
}
bool IOSSaveBridge::SaveBool(const std::string& k, bool v) { return QIVNativeSavingIOS_SetBool(k.c_str(), v); }
bool IOSSaveBridge::LoadBool(const std::string& k) { return QIVNativeSavingIOS_GetBool(k.c_str()); }
bool IOSSaveBridge::SaveInt(const std::string& k, int32_t v) { return QIVNativeSavingIOS_SetInteger(k.c_str(), v); }
int32_t IOSSaveBridge::LoadInt(const std::string& k) { return static_cast<int32_t>(QIVNativeSavingIOS_GetInteger(k.c_str())); }
// Only SaveInt uses the glue's integer setter; a long is stored as decimal text.
bool IOSSaveBridge::SaveLong(const std::string& k, int64_t v) { return SaveString(k, NumberText::FormatLong(v)); }
int64_t IOSSaveBridge::LoadLong(const std::string& k) {
  if (auto v = NumberText::ParseLong(LoadString(k))) return *v;
  throw SaveFormatError("the stored text is not a whole number");
}
bool IOSSaveBridge::SaveFloat(const std::string& k, float v) { return QIVNativeSavingIOS_SetFloat(k.c_str(), v); }
float IOSSaveBridge::LoadFloat(const std::string& k) { return QIVNativeSavingIOS_GetFloat(k.c_str()); }
bool IOSSaveBridge::SaveDouble(const std::string& k, double v) { return SaveString(k, NumberText::FormatDouble(v)); }
double IOSSaveBridge::LoadDouble(const std::string& k) {
  if (auto v = NumberText::ParseDouble(LoadString(k))) return *v;
  throw SaveFormatError("the stored text is not a number");
}
bool IOSSaveBridge::KeyExists(const std::string& k) { return QIVNativeSavingIOS_HasKey(k.c_str()); }
std::string IOSSaveBridge::LoadNativeDataAsJSONString(const std::string& k) { return LoadString(k); }

}  // namespace QIV::Saving

#else

namespace QIV::Saving {
namespace {
// [[noreturn]] lets each read below consist of this call alone, with no dummy value to return.
[[noreturn]] void NotIOS() { throw std::runtime_error(IOSSaveBridge::NOT_IOS_MESSAGE); }
}  // namespace

void IOSSaveBridge::Initialize() {}
// Saves can report failure in their result, but reads have to throw: false from LoadBool or 0 from
// LoadInt would look like stored data.
bool IOSSaveBridge::SaveString(const std::string&, const std::string&) { return false; }
std::string IOSSaveBridge::LoadString(const std::string&) { NotIOS(); }
bool IOSSaveBridge::SaveBool(const std::string&, bool) { return false; }
bool IOSSaveBridge::LoadBool(const std::string&) { NotIOS(); }
bool IOSSaveBridge::SaveInt(const std::string&, int32_t) { return false; }
int32_t IOSSaveBridge::LoadInt(const std::string&) { NotIOS(); }
bool IOSSaveBridge::SaveLong(const std::string&, int64_t) { return false; }
int64_t IOSSaveBridge::LoadLong(const std::string&) { NotIOS(); }
bool IOSSaveBridge::SaveFloat(const std::string&, float) { return false; }
float IOSSaveBridge::LoadFloat(const std::string&) { NotIOS(); }
bool IOSSaveBridge::SaveDouble(const std::string&, double) { return false; }
double IOSSaveBridge::LoadDouble(const std::string&) { NotIOS(); }
// Throws like the loads, so a caller gets an error and not a plain answer that the key is absent.
bool IOSSaveBridge::KeyExists(const std::string&) { NotIOS(); }
std::string IOSSaveBridge::LoadNativeDataAsJSONString(const std::string&) { NotIOS(); }

}  // namespace QIV::Saving

#endif
