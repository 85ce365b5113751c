#pragma once
// Process-wide state, each holder named once where it is defined. A class that keeps state for the
// whole process (a `Shared` instance, a static flag, an installed backend) registers its reset in
// its own source file:
//
//   const engine::ProcessState::Registration kReset{"QIVAnalytics", engine::ResetStage::SdkHelpers,
//                                                   &QIVAnalytics::Reset};
//
// so ResetProcessState() reaches every holder linked into the program and none can be left out
// of a hand-kept list. Stages run top down, each holder before what its reset may still write to
// (the ad services before the services' sink, the services before the store); within a stage by
// name, so the order is the same in every program.
#include <string>
#include <vector>

namespace engine {

enum class ResetStage { Game, SdkHelpers, SdkAds, SdkServices, Store, Engine };

class ProcessState {
 public:
  using ResetFn = void (*)();
  struct Registration {
    Registration(const char* name, ResetStage stage, ResetFn reset);
  };
  // Names of every registered holder, in reset order.
  static std::vector<std::string> Holders();
};

enum class KeepStore { No, Yes };

// Returns the process to how it starts: no store bridge (the next user sets one up), no services,
// no screens, every flag cleared, the shared random source at its initial state, silence. With
// KeepStore::Yes the store's bridge (and an in-memory store's data) stays: what a restart of the
// program on the same disk looks like. Test fixtures call only this; the application context
// calls it when it starts and ends.
//
// Loaded fonts and textures are caches of files, not state: they are kept (a test that needs them
// gone calls engine::Fonts::Reset / engine::Textures::Reset itself).
void ResetProcessState(KeepStore keep = KeepStore::No);

}  // namespace engine
