/*
 * Drives a Java haptics object through JNI, and compiles to nothing outside Android. The
 * environment must be set before a manager is constructed, because the constructor uses the stored
 * VM and activity. If set-up fails before the Java object exists, later calls quietly do nothing.
 */
#include "sdk/enginehelpers/AndroidVibrationManager.h"

#if defined(__ANDROID__)
#include "engine/Log.h"

namespace QIV::EngineHelpers {
namespace {

JavaVM* g_vm = nullptr;
jobject g_activity = nullptr;  // global reference

// Attaches the calling thread to the VM if needed, as a JNIEnv is valid only on its own thread.
JNIEnv* Env() {
  if (!g_vm) return nullptr;
  JNIEnv* env = nullptr;
  if (g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
  return g_vm->AttachCurrentThread(&env, nullptr) == JNI_OK ? env : nullptr;
}

// Clears the exception too, because most JNI calls are not allowed while one is pending.
bool Raised(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

}  // namespace

void AndroidVibrationManager::SetEnvironment(JavaVM* vm, jobject activity) {
  g_vm = vm;
  JNIEnv* env = Env();
  if (env && activity) g_activity = env->NewGlobalRef(activity);
}

AndroidVibrationManager::AndroidVibrationManager() {
  engine::Log::Info("Haptics", "Creating Android Vibration Manager");
  JNIEnv* env = Env();
  if (!env) return;
  jclass local = env->FindClass("QIVNativeHapticsAndroid");
  if (Raised(env) || !local) return;
  // FindClass gives a local reference, which would not outlive the native call, so a global one is
  // kept.
  _class = static_cast<jclass>(env->NewGlobalRef(local));
  jmethodID ctor = env->GetMethodID(_class, "<init>", "()V");
  if (Raised(env) || !ctor) return;
  jobject obj = env->NewObject(_class, ctor);
  if (Raised(env) || !obj) return;
  _contextObject = env->NewGlobalRef(obj);
  jfieldID ctx = env->GetFieldID(_class, "ctx", "Landroid/content/Context;");
  if (!Raised(env) && ctx) env->SetObjectField(_contextObject, ctx, g_activity);
  Raised(env);
}

AndroidVibrationManager::~AndroidVibrationManager() {
  JNIEnv* env = Env();
  if (!env) return;
  if (_contextObject) env->DeleteGlobalRef(_contextObject);
  if (_class) env->DeleteGlobalRef(_class);
}

// The method must take no arguments and return void; a missing one is skipped without a log line.
void AndroidVibrationManager::Call(const char* method) {
  JNIEnv* env = Env();
  if (!env || !_contextObject) return;
  jmethodID m = env->GetMethodID(_class, method, "()V");
  if (Raised(env) || !m) return;
  env->CallVoidMethod(_contextObject, m);
  if (Raised(env)) engine::Log::Warning("Haptics", std::string(method) + " raised");
}

}  // namespace QIV::EngineHelpers
#endif
