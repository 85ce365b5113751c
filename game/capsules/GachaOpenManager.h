#pragma once
// Capsule opening owns the pointer while it runs; other input code checks InGachaOpen.
namespace game {

class GachaOpenManager {
 public:
  static bool InGachaOpen() { return _inGachaOpen; }
  static void SetInGachaOpen(bool open) { _inGachaOpen = open; }
  static void ResetForTesting() { _inGachaOpen = false; }

 private:
  static inline bool _inGachaOpen = false;
};

}  // namespace game
