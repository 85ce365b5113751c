#pragma once
// A bridge that keeps everything in process memory, for tests, benchmarks and bots. It is the
// desktop bridge over a private in-memory database, so formats and errors are exactly the desktop
// ones; on top it can simulate a storage that refuses writes and counts what reached it.
#include <map>
#include <string>

#include "sdk/saving/DesktopSaveBridge.h"

namespace QIV::Saving {

class MemorySaveBridge : public DesktopSaveBridge {
 public:
  MemorySaveBridge();

  bool SaveString(const std::string& k, const std::string& v) override { return Count(k, !_failWrites && DesktopSaveBridge::SaveString(k, v)); }
  bool SaveBool(const std::string& k, bool v) override { return Count(k, !_failWrites && DesktopSaveBridge::SaveBool(k, v)); }
  bool SaveInt(const std::string& k, int32_t v) override { return Count(k, !_failWrites && DesktopSaveBridge::SaveInt(k, v)); }
  bool SaveLong(const std::string& k, int64_t v) override { return Count(k, !_failWrites && DesktopSaveBridge::SaveLong(k, v)); }
  bool SaveFloat(const std::string& k, float v) override { return Count(k, !_failWrites && DesktopSaveBridge::SaveFloat(k, v)); }
  bool SaveDouble(const std::string& k, double v) override { return Count(k, !_failWrites && DesktopSaveBridge::SaveDouble(k, v)); }

  // Test hooks: make every save fail (a full disk), count writes that reached storage.
  void SetFailWrites(bool fail) { _failWrites = fail; }
  int WriteCount() const { return _writes; }
  // Writes that reached storage, per key.
  const std::map<std::string, int>& WritesPerKey() const { return _perKey; }
  size_t Size() const { return Settings().All().size(); }

 private:
  bool Count(const std::string& key, bool stored) {
    if (stored) {
      ++_writes;
      ++_perKey[key];
    }
    return stored;
  }
  bool _failWrites = false;
  int _writes = 0;
  std::map<std::string, int> _perKey;
};

}  // namespace QIV::Saving
