#include "engine/TextInput.h"

#include "engine/ProcessState.h"

namespace engine {
namespace {
TextInput::Backend& Installed() {
  static TextInput::Backend backend;
  return backend;
}
}  // namespace

void TextInput::Start(const Rect& screenArea, KeyboardType type) {
  // A field may call Start repeatedly: the backend hears of it only when the request differs from
  // the stored one.
  const bool changed = !_active || _type != type || _area.x != screenArea.x || _area.y != screenArea.y ||
                       _area.width != screenArea.width || _area.height != screenArea.height;
  _active = true;
  _type = type;
  _area = screenArea;
  if (changed && Installed()) Installed()(true, _area, _type);
}

void TextInput::Stop() {
  if (!_active) return;
  _active = false;
  if (Installed()) Installed()(false, _area, _type);
}

void TextInput::SetBackend(Backend backend) { Installed() = std::move(backend); }

void TextInput::Reset() {
  _active = false;
  _type = KeyboardType::Default;
  _area = {};
  Installed() = nullptr;
}

}  // namespace engine

namespace {
const engine::ProcessState::Registration kProcessStateReset{"TextInput", engine::ResetStage::Engine,
                                                           &engine::TextInput::Reset};
}  // namespace
