#pragma once
// The bridge over iOS user defaults. Off iOS it stores nothing: saves report false and every read
// raises "Cannot load with NSUserDefaults if platform is not iOS!" (QIVSave turns that into a
// logged error and the caller's default).
#include "sdk/saving/SaveBridge.h"

namespace QIV::Saving {

class IOSSaveBridge : public SaveBridge {
 public:
  static constexpr const char* NOT_IOS_MESSAGE = "Cannot load with NSUserDefaults if platform is not iOS!";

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
};

}  // namespace QIV::Saving
