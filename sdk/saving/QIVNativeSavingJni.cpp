#if defined(__ANDROID__)
#include "sdk/saving/QIVNativeSavingJni.h"

#include <stdexcept>

#include "engine/Log.h"
#include "engine/Utf8.h"

namespace QIV::Saving {
namespace {

constexpr const char* CLASS_NAME = "QIVNativeSavingAndroid";
JavaVM* g_vm = nullptr;
// Held as a global reference, because a local one would die when the native call that received it
// returns.
jobject g_activity = nullptr;

// A local reference to a Java string, released on scope exit so long sessions do not fill the
// local reference table. Built from UTF-16, not the JVM's modified UTF-8, so characters outside
// the basic plane and embedded NULs arrive intact.
struct JavaString {
  JNIEnv* env;
  jstring ref;
  JavaString(JNIEnv* e, const std::string& s) : env(e) {
    const std::u16string wide = engine::Utf8::ToUtf16(s);
    // The length counts UTF-16 units, so a character outside the basic plane counts as two.
    ref = e->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
  }
  ~JavaString() {
    if (ref) env->DeleteLocalRef(ref);
  }
};

}  // namespace

void QIVNativeSavingJni::SetEnvironment(JavaVM* vm, jobject activity) {
  g_vm = vm;
  JNIEnv* env = nullptr;
  // GetEnv does not attach a thread, so the activity is stored only if the calling thread already
  // belongs to the VM.
  if (vm && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK && activity) {
    if (g_activity) env->DeleteGlobalRef(g_activity);
    g_activity = env->NewGlobalRef(activity);
  }
}

JavaVM* QIVNativeSavingJni::VM() { return g_vm; }
jobject QIVNativeSavingJni::Activity() { return g_activity; }

QIVNativeSavingJni::~QIVNativeSavingJni() {
  JNIEnv* env = Env();
  if (!env) return;
  if (_nativeSaveObject) env->DeleteGlobalRef(_nativeSaveObject);
  if (_class) env->DeleteGlobalRef(_class);
}

// Returns null if no VM was supplied or attaching fails. A JNIEnv is valid only on its own thread,
// so it is fetched for each operation and not stored.
JNIEnv* QIVNativeSavingJni::Env() {
  JNIEnv* env = nullptr;
  if (!g_vm) return nullptr;
  if (g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
    if (g_vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
  }
  return env;
}

// JNI allows hardly any calls while an exception is pending, so it is logged and cleared here, and
// the result tells the caller that the Java call failed.
bool QIVNativeSavingJni::Raised(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionDescribe();
  env->ExceptionClear();
  return true;
}

bool QIVNativeSavingJni::Create() {
  JNIEnv* env = Env();
  if (!env || !g_activity) {
    engine::Log::Error("QIVNativeSavingJni", "no Java VM or activity was handed over; native saving is off");
    return false;
  }
  // On a thread attached from native code FindClass uses the system class loader, which does not
  // see app classes, so Create belongs on a thread that came from Java.
  jclass local = env->FindClass(CLASS_NAME);
  if (!local || Raised(env)) return false;
  // The global reference also keeps the class loaded, which its method IDs depend on.
  _class = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  jmethodID ctor = env->GetMethodID(_class, "<init>", "()V");
  if (!ctor || Raised(env)) return false;
  jobject obj = env->NewObject(_class, ctor);
  if (!obj || Raised(env)) return false;
  _nativeSaveObject = env->NewGlobalRef(obj);
  env->DeleteLocalRef(obj);
  jfieldID ctx = env->GetFieldID(_class, "ctx", "Landroid/content/Context;");
  if (!ctx || Raised(env)) return false;
  // The context goes in before initialize() runs, so the Java side can use it there.
  env->SetObjectField(_nativeSaveObject, ctx, g_activity);
  jmethodID init = env->GetMethodID(_class, "initialize", "()V");
  if (!init || Raised(env)) return false;
  env->CallVoidMethod(_nativeSaveObject, init);
  return !Raised(env);
}

// Looks the method up on each call and throws if there is no class yet or it lacks that name and
// signature. A save can therefore throw as well as return false.
jmethodID QIVNativeSavingJni::Method(const char* name, const char* signature) {
  JNIEnv* env = Env();
  if (!env || !_class) throw std::runtime_error("native saving is not initialised");
  jmethodID id = env->GetMethodID(_class, name, signature);
  if (!id || Raised(env)) throw std::runtime_error(std::string("QIVNativeSavingAndroid has no method ") + name);
  return id;
}

bool QIVNativeSavingJni::SaveString(const std::string& key, const std::string& value) {
  // Without an object the save fails here, before Method can throw.
  if (!_nativeSaveObject) return false;
  JNIEnv* env = Env();
  jmethodID m = Method("saveString", "(Ljava/lang/String;Ljava/lang/String;)V");
  JavaString k(env, key), v(env, value);
  env->CallVoidMethod(_nativeSaveObject, m, k.ref, v.ref);
  return !Raised(env);
}

bool QIVNativeSavingJni::SaveBool(const std::string& key, bool value) {
  if (!_nativeSaveObject) return false;
  JNIEnv* env = Env();
  jmethodID m = Method("saveBool", "(Ljava/lang/String;Z)V");
  JavaString k(env, key);
  env->CallVoidMethod(_nativeSaveObject, m, k.ref, static_cast<jboolean>(value ? JNI_TRUE : JNI_FALSE));
  return !Raised(env);
}

bool QIVNativeSavingJni::SaveInt(const std::string& key, int32_t value) {
  if (!_nativeSaveObject) return false;
  JNIEnv* env = Env();
  jmethodID m = Method("saveInt", "(Ljava/lang/String;I)V");
  JavaString k(env, key);
  env->CallVoidMethod(_nativeSaveObject, m, k.ref, static_cast<jint>(value));
  return !Raised(env);
}

bool QIVNativeSavingJni::SaveLong(const std::string& key, int64_t value) {
  if (!_nativeSaveObject) return false;
  JNIEnv* env = Env();
  // J stands for long. The variadic call does not check argument types, so the signature and the
  // casts must agree.
  jmethodID m = Method("saveLong", "(Ljava/lang/String;J)V");
  JavaString k(env, key);
  env->CallVoidMethod(_nativeSaveObject, m, k.ref, static_cast<jlong>(value));
  return !Raised(env);
}

bool QIVNativeSavingJni::SaveFloat(const std::string& key, float value) {
  if (!_nativeSaveObject) return false;
  JNIEnv* env = Env();
  jmethodID m = Method("saveFloat", "(Ljava/lang/String;F)V");
  JavaString k(env, key);
  // A float passed through the variadic call arrives as a double, which the JVM reads back as F.
  env->CallVoidMethod(_nativeSaveObject, m, k.ref, static_cast<double>(value));
  return !Raised(env);
}

std::string QIVNativeSavingJni::LoadString(const std::string& key) {
  JNIEnv* env = Env();
  jmethodID m = Method("loadString", "(Ljava/lang/String;)Ljava/lang/String;");
  JavaString k(env, key);
  auto result = static_cast<jstring>(env->CallObjectMethod(_nativeSaveObject, m, k.ref));
  // Checked before the result is used, since its value means nothing after an exception.
  if (Raised(env)) throw std::runtime_error("loadString raised");
  if (!result) return {};
  const jsize length = env->GetStringLength(result);
  const jchar* chars = env->GetStringChars(result, nullptr);
  std::string out;
  if (chars) {
    // The characters have no guaranteed terminator, hence the explicit length, and are valid only
    // until the release below.
    out = engine::Utf8::FromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length)));
    env->ReleaseStringChars(result, chars);
  }
  env->DeleteLocalRef(result);
  return out;
}

bool QIVNativeSavingJni::LoadBool(const std::string& key) {
  JNIEnv* env = Env();
  jmethodID m = Method("loadBool", "(Ljava/lang/String;)Z");
  JavaString k(env, key);
  const jboolean v = env->CallBooleanMethod(_nativeSaveObject, m, k.ref);
  if (Raised(env)) throw std::runtime_error("loadBool raised");
  return v == JNI_TRUE;
}

int32_t QIVNativeSavingJni::LoadInt(const std::string& key) {
  JNIEnv* env = Env();
  jmethodID m = Method("loadInt", "(Ljava/lang/String;)I");
  JavaString k(env, key);
  const jint v = env->CallIntMethod(_nativeSaveObject, m, k.ref);
  if (Raised(env)) throw std::runtime_error("loadInt raised");
  return static_cast<int32_t>(v);
}

int64_t QIVNativeSavingJni::LoadLong(const std::string& key) {
  JNIEnv* env = Env();
  jmethodID m = Method("loadLong", "(Ljava/lang/String;)J");
  JavaString k(env, key);
  const jlong v = env->CallLongMethod(_nativeSaveObject, m, k.ref);
  if (Raised(env)) throw std::runtime_error("loadLong raised");
  return static_cast<int64_t>(v);
}

float QIVNativeSavingJni::LoadFloat(const std::string& key) {
  JNIEnv* env = Env();
  jmethodID m = Method("loadFloat", "(Ljava/lang/String;)F");
  JavaString k(env, key);
  const jfloat v = env->CallFloatMethod(_nativeSaveObject, m, k.ref);
  if (Raised(env)) throw std::runtime_error("loadFloat raised");
  return static_cast<float>(v);
}

bool QIVNativeSavingJni::KeyExists(const std::string& key) {
  JNIEnv* env = Env();
  // With no env or object this answers false and does not reach Method, which would throw if the
  // class were missing.
  if (!env || !_nativeSaveObject) return false;
  jmethodID m = Method("keyExists", "(Ljava/lang/String;)Z");
  JavaString k(env, key);
  const jboolean v = env->CallBooleanMethod(_nativeSaveObject, m, k.ref);
  if (Raised(env)) throw std::runtime_error("keyExists raised");
  return v == JNI_TRUE;
}

}  // namespace QIV::Saving
#endif
