#pragma once
// Marks a text a player reads: the build extracts every tr/trn call into the message template,
// and at run time the active catalogue gives the session's language (English when untranslated).
#include <cstdint>
#include <string>

#include "engine/Catalogue.h"

namespace engine {

inline const char* tr(const char* text) { return Catalogue::Active().Find(text); }
// The form of a counted text for `n`, with "{0}" replaced by the number.
std::string trn(const char* one, const char* many, int64_t n);
// A text that is extracted for translation but translated later, where it is shown.
constexpr const char* N_(const char* text) { return text; }

}  // namespace engine
