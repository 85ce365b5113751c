#pragma once
// Android haptics: one instance of the app's Java class "QIVNativeHapticsAndroid", whose field
// "ctx" holds the current activity, and one no-argument method per type ("playHapticSoft" ...
// "playHapticError"). Android builds only.
#if defined(__ANDROID__)
#include <jni.h>

#include "sdk/enginehelpers/IVibrationManager.h"

namespace QIV::EngineHelpers {

class AndroidVibrationManager : public IVibrationManager {
 public:
  // The app's native entry hands over the VM and the current activity before the first haptic.
  static void SetEnvironment(JavaVM* vm, jobject activity);

  AndroidVibrationManager();
  ~AndroidVibrationManager() override;
  AndroidVibrationManager(const AndroidVibrationManager&) = delete;
  AndroidVibrationManager& operator=(const AndroidVibrationManager&) = delete;

  void PlaySoft() override { Call("playHapticSoft"); }
  void PlayLight() override { Call("playHapticLight"); }
  void PlayMedium() override { Call("playHapticMedium"); }
  void PlayHeavy() override { Call("playHapticHeavy"); }
  void PlayRigid() override { Call("playHapticRigid"); }
  void PlayDouble() override { Call("playHapticDouble"); }
  void PlayError() override { Call("playHapticError"); }

 private:
  void Call(const char* method);
  jobject _contextObject = nullptr;  // global reference to the native haptics object
  jclass _class = nullptr;           // global reference
};

}  // namespace QIV::EngineHelpers
#endif
