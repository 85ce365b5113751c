#include "engine/Platform.h"

#include "engine/Audio.h"

namespace engine {

bool Platform::Init(const PlatformConfig& config, Scene& scene) {
  if (!Open(config, scene)) return false;
  PlatformServices s = Services();
  _installed = {s.audio != nullptr, s.clipboard.set || s.clipboard.get, static_cast<bool>(s.lookComposer),
                s.rumble != nullptr, static_cast<bool>(s.textInput), static_cast<bool>(s.urlOpener)};
  if (_installed.audio) Audio::SetBackend(std::move(s.audio));
  if (_installed.clipboard) Clipboard::SetBackend(std::move(s.clipboard));
  if (_installed.lookComposer) LookComposer::SetBackend(std::move(s.lookComposer));
  if (_installed.rumble) Rumble::SetDevice(std::move(s.rumble));
  if (_installed.textInput) TextInput::SetBackend(std::move(s.textInput));
  if (_installed.urlOpener) UrlOpener::SetOpener(std::move(s.urlOpener));
  return true;
}

void Platform::Shutdown() {
  // The services may hold on to the backend (its window, its textures): they go first.
  if (_installed.audio) Audio::SetBackend(nullptr);
  if (_installed.clipboard) Clipboard::SetBackend({});
  if (_installed.lookComposer) LookComposer::SetBackend(nullptr);
  if (_installed.rumble) Rumble::Reset();
  if (_installed.textInput) TextInput::SetBackend(nullptr);
  if (_installed.urlOpener) UrlOpener::SetOpener(nullptr);
  _installed = {};
  Close();
}

}  // namespace engine
