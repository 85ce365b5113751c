#pragma once
// The only file that speaks JNI for saving: one instance of the app's Java class
// "QIVNativeSavingAndroid" and typed calls on it. Android builds only.
#if defined(__ANDROID__)
#include <jni.h>

#include <cstdint>
#include <string>

namespace QIV::Saving {

class QIVNativeSavingJni {
 public:
  // The app's native entry (JNI_OnLoad / activity start) hands over the VM and the current
  // activity before the save store starts. A global reference to the activity is kept.
  static void SetEnvironment(JavaVM* vm, jobject activity);
  // What SetEnvironment was given (the other native helpers use the same VM and activity).
  static JavaVM* VM();
  static jobject Activity();  // global reference, or null

  QIVNativeSavingJni() = default;
  QIVNativeSavingJni(const QIVNativeSavingJni&) = delete;
  QIVNativeSavingJni& operator=(const QIVNativeSavingJni&) = delete;
  ~QIVNativeSavingJni();

  // new QIVNativeSavingAndroid(); obj.ctx = activity; obj.initialize(). False when any step failed.
  bool Create();

  // Saves are void on the Java side: false only when the call raised.
  bool SaveString(const std::string& key, const std::string& value);
  bool SaveBool(const std::string& key, bool value);
  bool SaveInt(const std::string& key, int32_t value);
  bool SaveLong(const std::string& key, int64_t value);
  bool SaveFloat(const std::string& key, float value);
  // Loads raise std::runtime_error when the Java call raised.
  std::string LoadString(const std::string& key);
  bool LoadBool(const std::string& key);
  int32_t LoadInt(const std::string& key);
  int64_t LoadLong(const std::string& key);
  float LoadFloat(const std::string& key);
  bool KeyExists(const std::string& key);

 private:
  JNIEnv* Env();
  jmethodID Method(const char* name, const char* signature);
  bool Raised(JNIEnv* env);

  jobject _nativeSaveObject = nullptr;  // global reference
  jclass _class = nullptr;              // global reference
};

}  // namespace QIV::Saving
#endif
