#include "engine/ProcessState.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace engine {
namespace {
struct Holder {
  const char* name;
  ResetStage stage;
  ProcessState::ResetFn reset;
};

// Filled during static initialisation, from any translation unit: a function-local static is
// constructed on first use, whatever the order in which the units start.
std::vector<Holder>& Registry() {
  static std::vector<Holder> holders;
  return holders;
}

std::vector<Holder> Ordered() {
  std::vector<Holder> holders = Registry();
  std::sort(holders.begin(), holders.end(), [](const Holder& a, const Holder& b) {
    if (a.stage != b.stage) return a.stage < b.stage;
    return std::strcmp(a.name, b.name) < 0;
  });
  return holders;
}
}  // namespace

ProcessState::Registration::Registration(const char* name, ResetStage stage, ResetFn reset) {
  Registry().push_back({name, stage, reset});
}

std::vector<std::string> ProcessState::Holders() {
  std::vector<std::string> names;
  for (const Holder& h : Ordered()) names.emplace_back(h.name);
  return names;
}

void ResetProcessState(KeepStore keep) {
  for (const Holder& h : Ordered()) {
    if (keep == KeepStore::Yes && h.stage == ResetStage::Store) continue;
    h.reset();
  }
}

}  // namespace engine
