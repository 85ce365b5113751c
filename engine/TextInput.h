#pragma once
// Whether a text field wants the keyboard. A field that takes focus asks for text input (with the
// keyboard kind a phone would show and the field's screen rectangle, where an input method places
// its candidate window); the window backend then delivers typed text and the composition in
// progress through Input. Without a backend only the request is kept.
#include <functional>

#include "engine/Math.h"

namespace engine {

// The values of a phone's on-screen keyboard kinds, as stored in assets.
enum class KeyboardType {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
  NintendoNetworkAccount = 8,
  Social = 9,
  Search = 10,
  DecimalPad = 11,
  OneTimeCode = 12,
};

class TextInput {
 public:
  // active, screen rectangle (pixels, origin bottom-left), keyboard kind.
  using Backend = std::function<void(bool active, const Rect& area, KeyboardType type)>;

  static void Start(const Rect& screenArea, KeyboardType type);
  static void Stop();
  static bool Active() { return _active; }
  static KeyboardType Requested() { return _type; }
  static const Rect& Area() { return _area; }
  static void SetBackend(Backend backend);
  static void Reset();

 private:
  static inline bool _active = false;
  static inline KeyboardType _type = KeyboardType::Default;
  static inline Rect _area{};
};

}  // namespace engine
