#pragma once
// A bridge that keeps everything in process memory: tests, benchmarks and bots.
#include <map>
#include <string>
#include <variant>

#include "sdk/saving/SaveBridge.h"

namespace QIV::Saving {

class MemorySaveBridge : public SaveBridge {
 public:
  void Initialize() override {}
  bool SaveString(const std::string& k, const std::string& v) override { return Put(k, v); }
  std::string LoadString(const std::string& k) override;
  bool SaveBool(const std::string& k, bool v) override { return Put(k, static_cast<int64_t>(v ? 1 : 0)); }
  bool LoadBool(const std::string& k) override;
  bool SaveInt(const std::string& k, int32_t v) override { return Put(k, static_cast<int64_t>(v)); }
  int32_t LoadInt(const std::string& k) override;
  bool SaveLong(const std::string& k, int64_t v) override { return Put(k, std::to_string(v)); }
  int64_t LoadLong(const std::string& k) override;
  bool SaveFloat(const std::string& k, float v) override { return Put(k, static_cast<double>(v)); }
  float LoadFloat(const std::string& k) override;
  bool SaveDouble(const std::string& k, double v) override { return Put(k, v); }
  double LoadDouble(const std::string& k) override;
  bool KeyExists(const std::string& k) override { return _values.count(k) != 0; }
  std::string LoadNativeDataAsJSONString(const std::string& k) override { return LoadString(k); }

  // Test hooks: make every save fail (a full disk), count writes.
  void SetFailWrites(bool fail) { _failWrites = fail; }
  int WriteCount() const { return _writes; }
  size_t Size() const { return _values.size(); }

 private:
  using Value = std::variant<int64_t, double, std::string>;
  bool Put(const std::string& k, Value v);
  std::map<std::string, Value> _values;
  bool _failWrites = false;
  int _writes = 0;
};

}  // namespace QIV::Saving
