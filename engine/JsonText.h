#pragma once
// Every JSON text that comes from outside the program (save values, import files, assets) is read
// here. nlohmann's parser itself is iterative, but copying, comparing, dumping and converting a
// document recurse once per level, so a few kilobytes of "[[[[..." would overflow the stack later,
// far from the reader. Text deeper or larger than the limits is refused before it is parsed.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace engine {

class JsonTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct JsonLimits {
  // Our own documents nest at most five levels (an asset's layer rows, a save record's lists);
  // the margin leaves room for later formats while staying far below any stack's reach.
  size_t maxDepth = 64;
  size_t maxBytes = 16u << 20;
};

class JsonText {
 public:
  // The parsed document; throws JsonTextError for text over the limits or not JSON at all (a
  // number past the double range, 2e308, is the parser's out_of_range, not a parse error: every
  // kind of refusal comes out as this one type).
  static nlohmann::ordered_json Parse(std::string_view text, const JsonLimits& limits = {});
  // How deep arrays and objects nest in `text` (0 for a scalar), counting only brackets outside
  // strings; stops counting once `stopAt` is passed.
  static size_t Depth(std::string_view text, size_t stopAt);
};

}  // namespace engine
