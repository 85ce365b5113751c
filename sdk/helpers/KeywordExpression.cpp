#include "sdk/helpers/KeywordExpression.h"

namespace QIV::Helpers {

KeywordExpression::Local::Local(const std::vector<std::string>& keywords) {
  _set.reserve(keywords.size() * 2);
  for (const std::string& k : keywords) _set.insert(k);
}

bool KeywordExpression::IsKeyword(std::string_view text) {
  if (text.empty() || text.front() == '-') return false;
  const size_t colon = text.find(':');
  // The first colon must not open the text: "age:5" passes, ":5" and "age" do not.
  return colon != std::string_view::npos && colon > 0 && text.find(' ') == std::string_view::npos;
}

bool KeywordExpression::TermHolds(std::string_view term, const Local& local) {
  if (!term.empty() && term.front() == '-') return !local.Has(term.substr(1));
  return local.Has(term);
}

bool KeywordExpression::ConjunctionHolds(std::string_view conjunction, const Local& local) {
  size_t from = 0;
  while (true) {
    const size_t at = conjunction.find(AND, from);
    // substr takes a length, hence at - from. In "a:1 AND b:2" the separator is found at 3, the
    // term is "a:1", and the next search starts at 3 + 5 = 8.
    const std::string_view term = conjunction.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    if (!TermHolds(term, local)) return false;  // later terms are not examined
    if (at == std::string_view::npos) return true;
    from = at + AND.size();
  }
}

bool KeywordExpression::AnyHolds(const std::vector<std::string>& conjunctions, const Local& local) {
  for (const std::string& c : conjunctions) {
    if (ConjunctionHolds(c, local)) return true;
  }
  return false;
}

bool KeywordExpression::DisjunctionHolds(std::string_view disjunction, const Local& local) {
  if (disjunction.size() > MAX_TEXT) return false;
  size_t from = 0;
  while (true) {
    const size_t at = disjunction.find(OR, from);
    const std::string_view c = disjunction.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    if (ConjunctionHolds(c, local)) return true;
    if (at == std::string_view::npos) return false;
    from = at + OR.size();
  }
}

// sep must not be empty: find would match at the same place forever.
std::vector<std::string> KeywordExpression::Split(std::string_view text, std::string_view sep) {
  std::vector<std::string> out;
  size_t from = 0;
  while (true) {
    const size_t at = text.find(sep, from);
    if (at == std::string_view::npos) {
      // Empty text or a trailing separator gives an empty last piece here, not a missing one.
      out.emplace_back(text.substr(from));
      return out;
    }
    out.emplace_back(text.substr(from, at - from));
    from = at + sep.size();
  }
}

std::optional<KeywordExpression::Request> KeywordExpression::ParseRequest(std::string_view text) {
  if (text.size() > MAX_TEXT) return std::nullopt;
  const size_t first = text.find(REQUEST_SEPARATOR);
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view rest = text.substr(first + REQUEST_SEPARATOR.size());
  const size_t second = rest.find(REQUEST_SEPARATOR);
  // Without a second separator the length is npos and the whole rest is kept. "x<||>a:1<||>z"
  // gives "x" and "a:1".
  return Request{std::string(text.substr(0, first)), std::string(rest.substr(0, second))};
}

}  // namespace QIV::Helpers
