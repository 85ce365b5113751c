#include "engine/Translate.h"

namespace engine {

std::string trn(const char* one, const char* many, int64_t n) {
  std::string text = Catalogue::Active().FindPlural(one, many, n);
  const std::string number = std::to_string(n);
  for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + number.size()))
    text.replace(at, 3, number);
  return text;
}

}  // namespace engine
