/*
 * Guards the JSON parser with two cheap checks, size first and then nesting, before any document
 * is built. Failures of the checks and of the parser leave as JsonTextError.
 */
#include "engine/JsonText.h"

#include <string>

namespace engine {

// Scans once without recursion or allocation. It does not match bracket kinds; malformed text is
// left to the parser.
size_t JsonText::Depth(std::string_view text, size_t stopAt) {
  size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        // Returns at the first level past stopAt, so a limit of 64 yields 65 however deep the text
        // goes.
        if (++depth > deepest && (deepest = depth) > stopAt) return deepest;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return deepest;
}

nlohmann::ordered_json JsonText::Parse(std::string_view text, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes) {
    throw JsonTextError("JSON text of " + std::to_string(text.size()) + " bytes is over the limit of " +
                        std::to_string(limits.maxBytes));
  }
  if (Depth(text, limits.maxDepth) > limits.maxDepth) {
    throw JsonTextError("JSON nests deeper than " + std::to_string(limits.maxDepth) + " levels");
  }
  try {
    return nlohmann::ordered_json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    throw JsonTextError(std::string("not valid JSON: ") + e.what());
  }
}

}  // namespace engine
