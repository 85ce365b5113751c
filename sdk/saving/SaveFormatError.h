#pragma once
// Raised by a bridge's load when the stored entry cannot be read as the requested type (text that
// does not parse, an entry of another kind). QIVSave turns it into one logged error and the
// caller's default; it never reaches game code.
#include <stdexcept>

namespace QIV::Saving {

class SaveFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace QIV::Saving
