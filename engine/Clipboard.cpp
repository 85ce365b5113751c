#include "engine/Clipboard.h"

#include "engine/ProcessState.h"
#include "engine/Utf8.h"

namespace engine {
namespace {
Clipboard::Backend& Installed() {
  static Clipboard::Backend backend;
  return backend;
}
std::string& Local() {
  static std::string text;
  return text;
}
std::string Capped(const std::string& text) {
  if (text.size() <= Clipboard::MAX_BYTES) return text;
  // text[cut.size()] is the first byte left out, and a UTF-8 continuation byte (10xxxxxx) there
  // means the cut falls inside a character. With a three-byte character at bytes 65534 to 65536,
  // the cut moves from 65536 back to 65534.
  std::string_view cut(text.data(), Clipboard::MAX_BYTES);
  // Back off to the start of a character so the cut never splits one.
  while (!cut.empty() && (static_cast<unsigned char>(text[cut.size()]) & 0xC0) == 0x80) cut.remove_suffix(1);
  return std::string(cut);
}
}  // namespace

void Clipboard::SetText(const std::string& text) {
  const std::string capped = Capped(text);
  if (Installed().set) {
    Installed().set(capped);
  } else {
    Local() = capped;
  }
}

// Capped on reading too, since a backend may return text that never went through SetText.
std::string Clipboard::GetText() { return Capped(Installed().get ? Installed().get() : Local()); }

void Clipboard::SetBackend(Backend backend) { Installed() = std::move(backend); }

void Clipboard::Reset() {
  Installed() = Backend{};
  Local().clear();
}

}  // namespace engine

namespace {
const engine::ProcessState::Registration kProcessStateReset{"Clipboard", engine::ResetStage::Engine,
                                                           &engine::Clipboard::Reset};
}  // namespace
