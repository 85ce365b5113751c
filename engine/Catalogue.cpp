#include "engine/Catalogue.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine {

namespace {

uint32_t Word(std::string_view b, size_t at, bool swap) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  if (swap) v = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
  return v;
}

// Evaluates a Plural-Forms expression (C syntax: ?:, ||, &&, comparisons, + - * / %, !, n) for one
// n. A rule it cannot read evaluates to 0, so a broken header gives the first form, never a crash.
class PluralRule {
 public:
  PluralRule(std::string_view text, int64_t n) : _s(text), _n(n) {}
  int64_t Value() {
    const int64_t v = Ternary();
    Skip();
    return _bad || _at != _s.size() ? 0 : v;
  }

 private:
  void Skip() {
    while (_at < _s.size() && (_s[_at] == ' ' || _s[_at] == '\t' || _s[_at] == '\n')) ++_at;
  }
  bool Eat(std::string_view op) {
    Skip();
    if (_s.substr(_at, op.size()) != op) return false;
    // "<" must not take the first half of "<=", nor "!" of "!=".
    if (op.size() == 1 && _at + 1 < _s.size() && _s[_at + 1] == '=' && std::strchr("<>!=", op[0])) return false;
    _at += op.size();
    return true;
  }
  int64_t Ternary() {
    const int64_t c = Or();
    if (!Eat("?")) return c;
    const int64_t a = Ternary();
    if (!Eat(":")) _bad = true;
    const int64_t b = Ternary();
    return c ? a : b;
  }
  int64_t Or() {
    int64_t v = And();
    while (Eat("||")) v = (And() != 0) || v != 0;
    return v;
  }
  int64_t And() {
    int64_t v = Equality();
    while (Eat("&&")) v = (Equality() != 0) && v != 0;
    return v;
  }
  int64_t Equality() {
    int64_t v = Relation();
    for (;;) {
      if (Eat("==")) v = v == Relation();
      else if (Eat("!=")) v = v != Relation();
      else return v;
    }
  }
  int64_t Relation() {
    int64_t v = Sum();
    for (;;) {
      if (Eat("<=")) v = v <= Sum();
      else if (Eat(">=")) v = v >= Sum();
      else if (Eat("<")) v = v < Sum();
      else if (Eat(">")) v = v > Sum();
      else return v;
    }
  }
  int64_t Sum() {
    int64_t v = Product();
    for (;;) {
      if (Eat("+")) v += Product();
      else if (Eat("-")) v -= Product();
      else return v;
    }
  }
  int64_t Product() {
    int64_t v = Unary();
    for (;;) {
      char op = 0;
      if (Eat("*")) op = '*';
      else if (Eat("/")) op = '/';
      else if (Eat("%")) op = '%';
      else return v;
      const int64_t r = Unary();
      if (op == '*') v *= r;
      else if (r == 0) _bad = true;
      else v = op == '/' ? v / r : v % r;
    }
  }
  int64_t Unary() {
    if (Eat("!")) return Unary() == 0;
    Skip();
    if (Eat("(")) {
      const int64_t v = Ternary();
      if (!Eat(")")) _bad = true;
      return v;
    }
    if (_at < _s.size() && _s[_at] == 'n') {
      ++_at;
      return _n;
    }
    int64_t v = 0;
    const size_t start = _at;
    while (_at < _s.size() && _s[_at] >= '0' && _s[_at] <= '9' && v < 1000000000) v = v * 10 + (_s[_at++] - '0');
    if (_at == start) _bad = true;
    return v;
  }

  std::string_view _s;
  size_t _at = 0;
  int64_t _n;
  bool _bad = false;
};

Catalogue& ActiveSlot() {
  static Catalogue active;
  return active;
}

}  // namespace

bool Catalogue::Parse(std::string_view b, std::string* error) {
  *this = Catalogue{};
  auto fail = [&](const char* why) {
    if (error) *error = why;
    *this = Catalogue{};
    return false;
  };
  if (b.size() < 28) return fail("too short for a message catalogue");
  const uint32_t magic = Word(b, 0, false);
  const bool swap = magic == 0xde120495u;
  if (!swap && magic != 0x950412deu) return fail("not a message catalogue (wrong magic number)");
  if ((Word(b, 4, swap) >> 16) != 0) return fail("a message catalogue revision this program does not read");
  const uint32_t count = Word(b, 8, swap);
  const uint32_t originals = Word(b, 12, swap);
  const uint32_t translations = Word(b, 16, swap);
  if (count > b.size() / 16 || originals > b.size() - 8ull * count || translations > b.size() - 8ull * count)
    return fail("its tables lie outside the file");
  auto text = [&](uint32_t table, uint32_t i, std::string_view& out) {
    const uint32_t len = Word(b, table + 8 * i, swap);
    const uint32_t at = Word(b, table + 8 * i + 4, swap);
    if (at > b.size() || len >= b.size() - at) return false;  // room for the closing NUL too
    out = b.substr(at, len);
    return true;
  };
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view id, str;
    if (!text(originals, i, id) || !text(translations, i, str)) return fail("a text lies outside the file");
    if (id.empty()) {
      // The header: only the plural rule matters here.
      const size_t at = str.find("Plural-Forms:");
      if (at != std::string_view::npos) {
        std::string_view line = str.substr(at, str.find('\n', at) - at);
        if (size_t k = line.find("nplurals="); k != std::string_view::npos) {
          _pluralCount = std::max(1, std::atoi(std::string(line.substr(k + 9, 3)).c_str()));
        }
        if (size_t k = line.find("plural=", line.find("nplurals=") + 1); k != std::string_view::npos) {
          std::string_view rule = line.substr(k + 7);
          if (size_t end = rule.rfind(';'); end != std::string_view::npos) rule = rule.substr(0, end);
          _pluralRule = std::string(rule);
        }
      }
      continue;
    }
    if (str.empty()) continue;  // untranslated: the English text stays
    _texts.emplace(std::string(id), std::string(str));
  }
  return true;
}

bool Catalogue::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string why;
  if (!Parse(bytes.str(), &why)) {
    Log::Warning("Catalogue", path + " is skipped, the texts stay in English: " + why);
    return false;
  }
  return true;
}

const char* Catalogue::Find(const char* msgid) const {
  if (_texts.empty()) return msgid;
  const auto it = _texts.find(msgid);
  return it == _texts.end() ? msgid : it->second.c_str();
}

int Catalogue::PluralIndex(int64_t n) const {
  if (_pluralRule.empty()) return n == 1 ? 0 : 1;
  const int64_t i = PluralRule(_pluralRule, n).Value();
  return i < 0 || i >= _pluralCount ? 0 : static_cast<int>(i);
}

const char* Catalogue::FindPlural(const char* one, const char* many, int64_t n) const {
  if (!_texts.empty()) {
    std::string key = one;
    key.push_back('\0');
    key += many;
    if (const auto it = _texts.find(key); it != _texts.end()) {
      // The forms follow one another, each closed by a NUL; a missing form falls back to the first.
      const std::string& forms = it->second;
      size_t at = 0;
      for (int i = PluralIndex(n); i > 0; --i) {
        const size_t next = forms.find('\0', at);
        if (next == std::string::npos) return forms.c_str();
        at = next + 1;
      }
      return forms.c_str() + at;
    }
  }
  return n == 1 ? one : many;
}

const Catalogue& Catalogue::Active() { return ActiveSlot(); }

void Catalogue::SetActive(Catalogue catalogue) {
  ActiveSlot() = std::move(catalogue);
}

std::string Catalogue::UseFirst(const std::string& dir, const std::string& domain,
                                const std::vector<std::string>& languages) {
  for (const std::string& language : languages) {
    Catalogue c;
    if (c.Load(dir + "/" + language + "/LC_MESSAGES/" + domain + ".mo")) {
      SetActive(std::move(c));
      return language;
    }
  }
  SetActive(Catalogue{});
  return "";
}

}  // namespace engine
