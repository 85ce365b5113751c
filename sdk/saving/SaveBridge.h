#pragma once
// The storage seam under QIVSave. Slot order is part of the contract with native bridges.
// Saves return false when the value did not reach durable storage; loads are only called for
// keys that exist.
#include <cstdint>
#include <string>

namespace QIV::Saving {

class SaveBridge {
 public:
  virtual ~SaveBridge() = default;
  virtual void Initialize() = 0;
  virtual bool SaveString(const std::string& referenceKey, const std::string& valueToSave) = 0;
  virtual std::string LoadString(const std::string& referenceKey) = 0;
  virtual bool SaveBool(const std::string& referenceKey, bool valueToSave) = 0;
  virtual bool LoadBool(const std::string& referenceKey) = 0;
  virtual bool SaveInt(const std::string& referenceKey, int32_t valueToSave) = 0;
  virtual int32_t LoadInt(const std::string& referenceKey) = 0;
  virtual bool SaveLong(const std::string& referenceKey, int64_t valueToSave) = 0;
  virtual int64_t LoadLong(const std::string& referenceKey) = 0;
  virtual bool SaveFloat(const std::string& referenceKey, float valueToSave) = 0;
  virtual float LoadFloat(const std::string& referenceKey) = 0;
  virtual bool SaveDouble(const std::string& referenceKey, double valueToSave) = 0;
  virtual double LoadDouble(const std::string& referenceKey) = 0;
  virtual bool KeyExists(const std::string& referenceKey) = 0;
  virtual std::string LoadNativeDataAsJSONString(const std::string& referenceKey) = 0;
  // Writes between these land together or not at all where the storage can promise it; native
  // stores that cannot simply write through.
  virtual void BeginTransaction() {}
  virtual bool CommitTransaction() { return true; }
  // Why saved values are not reaching durable storage right now, or empty while they are. After
  // the product's slots, so native bridges keep their order.
  virtual std::string StorageProblem() { return {}; }
};

}  // namespace QIV::Saving
