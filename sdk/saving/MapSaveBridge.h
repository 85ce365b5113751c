#pragma once
// The quickest store: typed values in a hash map, nothing durable. Stored forms follow the desktop
// bridge (bool as integer 1/0 and true only for exactly 1, long and double as text), so code that
// runs on it behaves as on a real save. Bots and benchmarks that play thousands of levels use it;
// tests that care about the database use MemorySaveBridge.
#include <string>
#include <unordered_map>
#include <variant>

#include "sdk/saving/SaveBridge.h"

namespace QIV::Saving {

class MapSaveBridge : public SaveBridge {
 public:
  void Initialize() override {}
  bool SaveString(const std::string& k, const std::string& v) override;
  std::string LoadString(const std::string& k) override;
  bool SaveBool(const std::string& k, bool v) override;
  bool LoadBool(const std::string& k) override;
  bool SaveInt(const std::string& k, int32_t v) override;
  int32_t LoadInt(const std::string& k) override;
  bool SaveLong(const std::string& k, int64_t v) override;
  int64_t LoadLong(const std::string& k) override;
  bool SaveFloat(const std::string& k, float v) override;
  float LoadFloat(const std::string& k) override;
  bool SaveDouble(const std::string& k, double v) override;
  double LoadDouble(const std::string& k) override;
  bool KeyExists(const std::string& k) override { return _values.count(k) != 0; }
  std::string LoadNativeDataAsJSONString(const std::string& k) override { return LoadString(k); }
  size_t Size() const { return _values.size(); }

 private:
  using Value = std::variant<int64_t, double, std::string>;
  std::unordered_map<std::string, Value> _values;
};

}  // namespace QIV::Saving
