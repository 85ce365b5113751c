#pragma once
// What a backend supplies besides frames, input and focus: the sound device, the system
// clipboard, the look composer, a controller's rumble, the input method for text fields and the
// URL opener. A backend fills the whole table in one place (Platform::Services); the constructor
// takes every slot, so a new backend names each one, empty where it has none, and cannot leave
// one out unseen. The platform installs the filled slots when it starts and takes them out when it
// shuts down; an empty slot leaves the engine's own default (or what the program installed) as it
// is.
#include <memory>

#include "engine/AudioBackend.h"
#include "engine/Clipboard.h"
#include "engine/LookComposer.h"
#include "engine/Rumble.h"
#include "engine/TextInput.h"
#include "engine/UrlOpener.h"

namespace engine {

struct PlatformServices {
  PlatformServices(std::unique_ptr<AudioBackend> audioDevice, Clipboard::Backend systemClipboard,
                   LookComposer::Backend looks, std::unique_ptr<RumbleDevice> rumbleDevice,
                   TextInput::Backend inputMethod, UrlOpener::Opener opener)
      : audio(std::move(audioDevice)),
        clipboard(std::move(systemClipboard)),
        lookComposer(std::move(looks)),
        rumble(std::move(rumbleDevice)),
        textInput(std::move(inputMethod)),
        urlOpener(std::move(opener)) {}
  // A backend with none of them (the headless one).
  static PlatformServices None() { return {nullptr, {}, nullptr, nullptr, nullptr, nullptr}; }

  std::unique_ptr<AudioBackend> audio;   // null: silence, or the device the program opens itself
  Clipboard::Backend clipboard;          // empty: the text stays in this process
  LookComposer::Backend lookComposer;    // empty: painted on the CPU from the textures' pixels
  std::unique_ptr<RumbleDevice> rumble;  // null: no controller
  TextInput::Backend textInput;          // empty: only the request is kept
  UrlOpener::Opener urlOpener;           // empty: the desktop's own opener
};

}  // namespace engine
