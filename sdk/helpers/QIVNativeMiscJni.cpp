/*
 * Carries each helper call into Java through a scoped Call, which gets the thread's JNIEnv, has
 * the ids resolved and creates the object to call on. A method then tests the Call and its own
 * method id, wraps its text arguments as Java strings, makes the call and looks for an exception
 * before it uses the result. When a call cannot be made, the answer is empty text, a density of 1
 * or the caller's default, and void calls do nothing. The ids are shared by all calls and written
 * only inside call_once.
 */
#if defined(__ANDROID__)
#include "sdk/helpers/QIVNativeMiscJni.h"

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "sdk/saving/QIVNativeSavingJni.h"

namespace QIV::Helpers {
namespace {

constexpr const char* TAG = "QIVNativeMiscJni";

// A Java method's name and its JNI descriptor, argument types in parentheses and the return type
// after them: "(Ljava/lang/String;I)I" takes a String and an int and returns an int. It must match
// the Java declaration exactly, or the lookup finds nothing.
struct Signature {
  const char* name;
  const char* signature;
};
// In the order of the Method enumeration.
constexpr Signature SIGNATURES[] = {
    {"nativeLogAndroid", "(Ljava/lang/String;)V"},
    {"nativeGetLocaleString", "()Ljava/lang/String;"},
    {"nativeGetLocaleLanguageCode", "()Ljava/lang/String;"},
    {"nativeScreenDensityScale", "()F"},
    {"nativeGetCarrierGeo", "()Ljava/lang/String;"},
    {"nativeGetLocaleGeo", "()Ljava/lang/String;"},
    {"nativeGetDefSharedPrefString", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"},
    {"nativeGetDefSharedPrefInt", "(Ljava/lang/String;I)I"},
    {"nativeGetDefSharedPrefBoolean", "(Ljava/lang/String;Z)Z"},
    {"nativeQIVALCustAdSendKWCheckNotifForALAdId", "(Ljava/lang/String;Z)V"},
};

// Logs and clears a pending Java exception and tells whether there was one. Most JNI functions
// must not be called while one is pending, so this comes right after a Java call.
bool Raised(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionDescribe();
  env->ExceptionClear();
  return true;
}

// A Java string made from UTF-8 through UTF-16; released on scope exit.
struct JavaString {
  JNIEnv* env;
  jstring ref;
  JavaString(JNIEnv* e, const std::string& s) : env(e) {
    // The length passed on counts UTF-16 units, not bytes: "é" is two bytes in UTF-8 but one unit
    // here. The cast works because jchar and char16_t are both unsigned 16-bit units.
    const std::u16string wide = engine::Utf8::ToUtf16(s);
    ref = e->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
  }
  // Freed here because a native thread may have no Java frame whose return would release its local
  // references.
  ~JavaString() {
    if (ref) env->DeleteLocalRef(ref);
  }
  JavaString(const JavaString&) = delete;
  JavaString& operator=(const JavaString&) = delete;
};

// Takes over the local reference s and deletes it, so the caller must not use it afterwards. The
// fallback answers for a null string and for characters the JVM does not hand out.
std::string ToUtf8(JNIEnv* env, jstring s, const std::string& fallback) {
  if (!s) return fallback;
  const jsize len = env->GetStringLength(s);
  const jchar* chars = env->GetStringChars(s, nullptr);
  std::string out = fallback;
  if (chars) {
    // The length is passed explicitly because JNI does not promise a terminating zero; the copy
    // must be finished before the characters are released.
    out = engine::Utf8::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(len)));
    env->ReleaseStringChars(s, chars);
  }
  env->DeleteLocalRef(s);
  return out;
}

}  // namespace

// One new native object for one call, released afterwards.
struct QIVNativeMiscJni::Call {
  JNIEnv* env = nullptr;
  jobject obj = nullptr;
  // Leaves obj null if the environment, the ids or the new object cannot be had; callers must test
  // the Call before using it.
  Call(QIVNativeMiscJni& self, bool withContext) {
    env = self.Env();
    if (!env || !self.Resolve(env)) {
      env = nullptr;
      return;
    }
    obj = env->NewObject(self._class, self._ctor);
    if (!obj || Raised(env)) {
      obj = nullptr;
      return;
    }
    // The Java constructor takes no arguments, so the context is handed over through the field,
    // before any method runs.
    if (withContext) env->SetObjectField(obj, self._ctx, Saving::QIVNativeSavingJni::Activity());
  }
  ~Call() {
    if (env && obj) env->DeleteLocalRef(obj);
  }
  explicit operator bool() const { return env && obj; }
};

QIVNativeMiscJni::~QIVNativeMiscJni() {
  JNIEnv* env = Env();
  // The global reference would otherwise keep the Java class alive; there is none if Resolve never
  // found the class.
  if (env && _class) env->DeleteGlobalRef(_class);
}

// A JNIEnv belongs to one thread, so it is fetched for each call and not stored. GetEnv fails on a
// thread the VM does not know, which is then attached.
JNIEnv* QIVNativeMiscJni::Env() {
  JavaVM* vm = Saving::QIVNativeSavingJni::VM();
  JNIEnv* env = nullptr;
  if (!vm) return nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
  }
  return env;
}

bool QIVNativeMiscJni::Resolve(JNIEnv* env) {
  // Returning early still counts as done, so a failed lookup is not tried again by this object and
  // _resolved stays false. Threads arriving during the lookup wait for it and then see the
  // finished ids.
  std::call_once(_once, [&] {
    jclass local = env->FindClass("QIVNativeMiscAndroid");
    if (!local || Raised(env)) {
      engine::Log::Error(TAG, "class QIVNativeMiscAndroid not found; native helper calls answer defaults");
      return;
    }
    // FindClass gives a local reference, which is not valid beyond this native call; the global
    // one also keeps the method and field ids usable.
    _class = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    _ctor = env->GetMethodID(_class, "<init>", "()V");
    _ctx = env->GetFieldID(_class, "ctx", "Landroid/content/Context;");
    if (!_ctor || !_ctx || Raised(env)) {
      engine::Log::Error(TAG, "QIVNativeMiscAndroid has no constructor () or no field ctx");
      return;
    }
    // The same index serves the Method enumeration and SIGNATURES, so a new method needs an entry
    // at the same position in both: PREF_INT is 7, and row 7 is nativeGetDefSharedPrefInt.
    for (int m = 0; m < COUNT; ++m) {
      _methods[m] = env->GetMethodID(_class, SIGNATURES[m].name, SIGNATURES[m].signature);
      if (!_methods[m] || Raised(env)) {
        engine::Log::Error(TAG, std::string("QIVNativeMiscAndroid has no method ") + SIGNATURES[m].name);
        _methods[m] = nullptr;
      }
    }
    _resolved = true;
  });
  return _resolved;
}

void QIVNativeMiscJni::nativeLogAndroid(const std::string& text) {
  Call call(*this, false);
  if (!call || !_methods[LOG]) return;
  JavaString s(call.env, text);
  call.env->CallVoidMethod(call.obj, _methods[LOG], s.ref);
  // The result is ignored on purpose; the call is made to clear an exception that would otherwise
  // disturb the next JNI call.
  Raised(call.env);
}

// Shared body of the text getters without arguments: FN is the method and M its slot in _methods.
// The exception test comes before ToUtf8, since after an exception the result must not be used.
#define QIV_STRING_CALL(FN, M)                                                             \
  std::string QIVNativeMiscJni::FN() {                                                     \
    Call call(*this, true);                                                                \
    if (!call || !_methods[M]) return "";                                                  \
    auto result = static_cast<jstring>(call.env->CallObjectMethod(call.obj, _methods[M])); \
    if (Raised(call.env)) return "";                                                       \
    return ToUtf8(call.env, result, "");                                                   \
  }
QIV_STRING_CALL(nativeGetLocaleString, LOCALE)
QIV_STRING_CALL(nativeGetLocaleLanguageCode, LANGUAGE)
QIV_STRING_CALL(nativeGetCarrierGeo, CARRIER)
QIV_STRING_CALL(nativeGetLocaleGeo, LOCALE_GEO)
#undef QIV_STRING_CALL

float QIVNativeMiscJni::nativeScreenDensityScale() {
  Call call(*this, true);
  // A scale of 1 leaves sizes unchanged when the density is unknown.
  if (!call || !_methods[DENSITY]) return 1.0f;
  const jfloat v = call.env->CallFloatMethod(call.obj, _methods[DENSITY]);
  return Raised(call.env) ? 1.0f : v;
}

std::string QIVNativeMiscJni::nativeGetDefSharedPrefString(const std::string& key, const std::string& defaultValue) {
  Call call(*this, true);
  // The default goes to Java as an argument and is also returned here if the call cannot be made,
  // raises or gives null.
  if (!call || !_methods[PREF_STRING]) return defaultValue;
  JavaString k(call.env, key), d(call.env, defaultValue);
  auto result = static_cast<jstring>(call.env->CallObjectMethod(call.obj, _methods[PREF_STRING], k.ref, d.ref));
  if (Raised(call.env)) return defaultValue;
  return ToUtf8(call.env, result, defaultValue);
}

int32_t QIVNativeMiscJni::nativeGetDefSharedPrefInt(const std::string& key, int32_t defaultValue) {
  Call call(*this, true);
  if (!call || !_methods[PREF_INT]) return defaultValue;
  JavaString k(call.env, key);
  const jint v = call.env->CallIntMethod(call.obj, _methods[PREF_INT], k.ref, static_cast<jint>(defaultValue));
  return Raised(call.env) ? defaultValue : static_cast<int32_t>(v);
}

bool QIVNativeMiscJni::nativeGetDefSharedPrefBoolean(const std::string& key, bool defaultValue) {
  Call call(*this, true);
  if (!call || !_methods[PREF_BOOL]) return defaultValue;
  JavaString k(call.env, key);
  const jboolean v =
      call.env->CallBooleanMethod(call.obj, _methods[PREF_BOOL], k.ref, static_cast<jboolean>(defaultValue));
  // A jboolean is an unsigned byte, so it is compared with JNI_TRUE to get a C++ bool.
  return Raised(call.env) ? defaultValue : v == JNI_TRUE;
}

// Delivers the bridge's keyword result. Nothing is returned, so the caller does not learn whether
// it arrived.
void QIVNativeMiscJni::nativeQIVALCustAdSendKWCheckNotifForALAdId(const std::string& adUnitId, bool result) {
  Call call(*this, true);
  if (!call || !_methods[KW_CHECK]) return;
  JavaString id(call.env, adUnitId);
  call.env->CallVoidMethod(call.obj, _methods[KW_CHECK], id.ref, static_cast<jboolean>(result));
  Raised(call.env);
}

}  // namespace QIV::Helpers
#endif
