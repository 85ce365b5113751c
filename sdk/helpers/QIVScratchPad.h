#pragma once
// A self-test of the save store for testers: SaveTest writes one value of every stored type,
// LoadTest reads them back (defaults -1, false, or nothing) and logs each, so a tester can see a
// store that loses or bends a type.
#include <string>
#include <vector>

namespace QIV::Helpers {

class QIVScratchPad {
 public:
  static void SaveTest();
  // The "LoadTest: ..." lines, also logged.
  static std::vector<std::string> LoadTest();
};

}  // namespace QIV::Helpers
