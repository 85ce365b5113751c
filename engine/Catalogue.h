#pragma once
// The player's texts in the session's language, read from a gettext message catalogue (.mo).
// The C library's gettext would translate only under a locale the system has generated (Debian
// generates none but C.UTF-8 unless asked), and it needs setlocale, which would also change how
// numbers are printed and parsed across the program; reading the same files here needs neither.
// An empty catalogue (the default) hands every text back unchanged, so English needs no file.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Catalogue {
 public:
  // Reads a catalogue from the bytes of a .mo file; false (and an empty catalogue) when they are
  // not one, with the reason in `error`.
  bool Parse(std::string_view bytes, std::string* error = nullptr);
  bool Load(const std::string& path);

  // The translation of `msgid`, or `msgid` itself when there is none.
  const char* Find(const char* msgid) const;
  // The form for `n` of a text with a plural; English rules (one for 1) when untranslated.
  const char* FindPlural(const char* one, const char* many, int64_t n) const;
  bool Empty() const { return _texts.empty(); }
  size_t Size() const { return _texts.size(); }
  // Which plural form `n` takes under this catalogue's Plural-Forms rule.
  int PluralIndex(int64_t n) const;
  // Every translated text by its key (a plural's key is "one\0many", its forms NUL-separated).
  const std::unordered_map<std::string, std::string>& Texts() const { return _texts; }

  // The process-wide catalogue the player's texts come from, set once at start before any
  // screen is built.
  static const Catalogue& Active();
  static void SetActive(Catalogue catalogue);
  // Loads DIR/<language>/LC_MESSAGES/DOMAIN.mo for the first of `languages` that has one and
  // makes it active (an empty catalogue when none does); returns the language taken, or "".
  static std::string UseFirst(const std::string& dir, const std::string& domain,
                              const std::vector<std::string>& languages);

 private:
  std::unordered_map<std::string, std::string> _texts;  // msgid (with "\0plural") -> msgstr forms
  std::string _pluralRule;                               // the expression after "plural="
  int _pluralCount = 2;
};

}  // namespace engine
