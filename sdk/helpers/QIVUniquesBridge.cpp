#include "sdk/helpers/QIVUniquesBridge.h"

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "sdk/helpers/QIVDebug.h"
#include "sdk/popups/QIVFunctionCaller.h"

namespace QIV::Helpers {

void QIVUniquesBridge::Init(QIVUniquesBridge* uniques) {
  if (_shared) {
    engine::Log::Warning("QIVUniquesBridge", "!!! WARNING !!! ATTEMPTING TO OVERWRITE QIVUniques SINGLETON !!!");
    return;
  }
  QIVDebug::LogC("Init()");
  // Set before FinishInit runs, so code there can already reach the hooks through Shared().
  _shared = uniques;
  QIVFunctionCaller::Register(QIVFunctionEnums::QIVUniquesBridge, "HandleDeleteDataRequest", [](int) {
    // Looked up at call time, so the call does nothing after Reset.
    if (QIVUniquesBridge* hooks = Shared()) hooks->HandleDeleteDataRequest();
  });
  if (uniques) uniques->FinishInit();
}

}  // namespace QIV::Helpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVUniquesBridge", engine::ResetStage::SdkHelpers,
                                                           &QIV::Helpers::QIVUniquesBridge::Reset};
}  // namespace
