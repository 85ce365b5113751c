#pragma once
// The bridge over the engine's stored settings (desktop and tools). Stored forms:
//   string -> string entry          bool   -> integer entry 1 / 0, true only for exactly 1
//   int    -> integer entry         long   -> string entry, decimal text
//   float  -> float entry           double -> string entry, "0.##########" text
// Loads of an entry of another kind, or of text that does not parse, raise SaveFormatError, which
// QIVSave turns into a logged error and the caller's default. Lossless neighbours are accepted:
// a long read from an integer entry, a double read from a float entry.
#include <memory>

#include "engine/storage/StoredSettings.h"
#include "sdk/saving/SaveBridge.h"

namespace QIV::Saving {

class DesktopSaveBridge : public SaveBridge {
 public:
  // Over engine::StoredSettings::Shared(): the store the program opened on its data directory.
  DesktopSaveBridge();
  explicit DesktopSaveBridge(std::shared_ptr<engine::StoredSettings> settings);

  void Initialize() override {}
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
  void BeginTransaction() override { _settings->BeginTransaction(); }
  bool CommitTransaction() override { return _settings->CommitTransaction(); }
  std::string StorageProblem() override { return _settings->Problem(); }

  engine::StoredSettings& Settings() const { return *_settings; }

 private:
  std::shared_ptr<engine::StoredSettings> _settings;
};

}  // namespace QIV::Saving
