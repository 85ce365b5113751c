#pragma once
// The SDK configuration document: SDK keys and ad-unit ids, one flat JSON object of texts, loaded
// once at start-up. The documents shipped in assets/sdk/ hold plainly fake test values; real keys
// come only from a file the user names, laid over the shipped document.
//
// A document that is missing, malformed or lacks a key the SDK reads is told at load in one error
// line per fault, naming the file and the key; lookups of anything missing answer "". Values are
// never logged: some are secrets.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace QIV::Helpers {

class Specials {
 public:
  static constexpr size_t MAX_BYTES = 64 * 1024;
  // Every key the SDK reads.
  static const std::vector<std::string>& KnownKeys();

  // Replaces the specials with the object in `text`; `source` names it in errors. False (and
  // nothing loaded) when the text is not one flat JSON object.
  static bool InitializeSpecials(const std::string& text, const std::string& source);
  static bool InitializeSpecialsFromFile(const std::string& path);
  // Lays the texts of another document over the loaded ones (the user's real keys).
  static bool OverlayFromFile(const std::string& path);

  static std::string Get(const std::string& key);  // "" when missing
  static bool Has(const std::string& key);
  // For callers that must have the key: throws std::out_of_range "Key [key] does not exist!".
  static const std::string& Require(const std::string& key);
  static void Reset();

 private:
  static bool Parse(const std::string& text, const std::string& source, std::map<std::string, std::string>& out);
  static std::map<std::string, std::string>& Values();
};

}  // namespace QIV::Helpers
