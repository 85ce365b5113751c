#pragma once
// The bridge over the app's native Android store "QIVNativeSavingAndroid" (the same store the
// consent SDK writes its IAB TCF values to). Each operation is one native call of the same name;
// a double travels as "0.##########" text through saveString / loadString. Android builds only.
#if defined(__ANDROID__)
#include "sdk/saving/QIVNativeSavingJni.h"
#include "sdk/saving/SaveBridge.h"

namespace QIV::Saving {

class AndroidSaveBridge : public SaveBridge {
 public:
  void Initialize() override;
  bool SaveString(const std::string& referenceKey, const std::string& valueToSave) override;
  std::string LoadString(const std::string& referenceKey) override;
  bool SaveBool(const std::string& referenceKey, bool valueToSave) override;
  bool LoadBool(const std::string& referenceKey) override;
  bool SaveInt(const std::string& referenceKey, int32_t valueToSave) override;
  int32_t LoadInt(const std::string& referenceKey) override;
  bool SaveLong(const std::string& referenceKey, int64_t valueToSave) override;
  int64_t LoadLong(const std::string& referenceKey) override;
  bool SaveFloat(const std::string& referenceKey, float valueToSave) override;
  float LoadFloat(const std::string& referenceKey) override;
  bool SaveDouble(const std::string& referenceKey, double valueToSave) override;
  double LoadDouble(const std::string& referenceKey) override;
  bool KeyExists(const std::string& referenceKey) override;
  std::string LoadNativeDataAsJSONString(const std::string& referenceKey) override;

 private:
  QIVNativeSavingJni _nativeSaveObject;
};

}  // namespace QIV::Saving
#endif
