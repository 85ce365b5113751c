#include "sdk/helpers/QIVNativeMisc.h"

#include "engine/ProcessState.h"

#if defined(__ANDROID__)
#include "sdk/helpers/QIVNativeMiscJni.h"
#else
#include "sdk/helpers/DesktopNativeMisc.h"
#endif

namespace QIV::Helpers {
namespace {
std::unique_ptr<QIVNativeMisc>& Installed() {
  static std::unique_ptr<QIVNativeMisc> helper;
  return helper;
}
}  // namespace

QIVNativeMisc& QIVNativeMisc::Shared() {
  if (!Installed()) {
#if defined(__ANDROID__)
    Installed() = std::make_unique<QIVNativeMiscJni>();
#else
    Installed() = std::make_unique<DesktopNativeMisc>();
#endif
  }
  return *Installed();
}

// Use and Reset destroy the previous helper, so a reference kept from Shared is no longer valid
// afterwards.
void QIVNativeMisc::Use(std::unique_ptr<QIVNativeMisc> helper) { Installed() = std::move(helper); }
void QIVNativeMisc::Reset() { Installed().reset(); }

}  // namespace QIV::Helpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVNativeMisc", engine::ResetStage::SdkHelpers,
                                                           &QIV::Helpers::QIVNativeMisc::Reset};
}  // namespace
