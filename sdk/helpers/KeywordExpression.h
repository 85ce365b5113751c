#pragma once
// The keyword language native ad code uses to ask whether a custom ad targets this user:
//   request     = ad id "<||>" disjunction
//   disjunction = conjunction { " OR " conjunction }
//   conjunction = term { " AND " term }
//   term        = keyword | "-" keyword
// Separators carry their spaces and nothing is trimmed, so a term holds only when it equals a
// local keyword byte for byte. OR binds looser than AND, and the first conjunction that holds
// decides.
//
// Outside text is bounded: a request or disjunction longer than MAX_TEXT answers false, and
// evaluation is one pass over the text (each term is looked up once in a hash set). A negated
// term "-K" holds whenever K is not a local keyword, whatever K looks like: campaigns target with
// exactly this rule, so "-endKW", "--endKW:YES" and "-endKW:YES " (trailing blank) all hold.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace QIV::Helpers {

class KeywordExpression {
 public:
  static constexpr size_t MAX_TEXT = 64 * 1024;
  static constexpr std::string_view REQUEST_SEPARATOR = "<||>";
  static constexpr std::string_view OR = " OR ";
  static constexpr std::string_view AND = " AND ";

  // The local keywords to test against; the views point into `keywords`, which must outlive it.
  class Local {
   public:
    explicit Local(const std::vector<std::string>& keywords);
    bool Has(std::string_view keyword) const { return _set.find(keyword) != _set.end(); }

   private:
    std::unordered_set<std::string_view> _set;
  };

  // Whether text has the shape of a keyword: name, colon, value, no space, no leading "-".
  static bool IsKeyword(std::string_view text);
  static bool TermHolds(std::string_view term, const Local& local);
  static bool ConjunctionHolds(std::string_view conjunction, const Local& local);
  // A list of conjunctions (a disjunction already split on " OR "); false when empty.
  static bool AnyHolds(const std::vector<std::string>& conjunctions, const Local& local);
  // A whole disjunction; false past MAX_TEXT.
  static bool DisjunctionHolds(std::string_view disjunction, const Local& local);

  // The pieces of text between occurrences of sep, left to right (n separators give n + 1 pieces).
  static std::vector<std::string> Split(std::string_view text, std::string_view sep);

  struct Request {
    std::string adId;
    std::string disjunction;  // up to the second separator, or the end
  };
  // nullopt when the text has no separator or is longer than MAX_TEXT.
  static std::optional<Request> ParseRequest(std::string_view text);
};

}  // namespace QIV::Helpers
