#pragma once
// The system clipboard's text. A window backend installs the system's; without one (headless,
// tests) the text stays in this process.
#include <functional>
#include <string>

namespace engine {

class Clipboard {
 public:
  static constexpr size_t MAX_BYTES = 64 * 1024;
  struct Backend {
    std::function<void(const std::string&)> set;
    std::function<std::string()> get;
  };
  // Text longer than MAX_BYTES is cut at a character boundary.
  static void SetText(const std::string& text);
  static std::string GetText();
  static void SetBackend(Backend backend);
  static void Reset();
};

}  // namespace engine
