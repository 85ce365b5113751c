#include "sdk/helpers/QIVDebug.h"

#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "sdk/helpers/QIVNativeMisc.h"
#include "sdk/saving/QIVSave.h"

namespace QIV::Helpers {
namespace {
constexpr const char* DEV_MODE_KEY = "isDevModeEnabled";
constexpr const char* DEBUG_COPY_KEY = "QIVDebug.SHOW_DEBUG_LOGS";
constexpr const char* ADS_MODE_KEY = "qivAdsMode";

// Empty means not read yet, which differs from a stored false or 0.
std::optional<bool> g_showLogs;
std::optional<QIVDebug::AdsMode> g_adsMode;
}  // namespace

bool QIVDebug::SHOW_DEBUG_LOGS() {
  if (!g_showLogs) g_showLogs = Saving::QIVSave::LoadBool(DEV_MODE_KEY, false);
  return *g_showLogs;
}

void QIVDebug::SetShowDebugLogs(bool show) {
  g_showLogs = show;
  Saving::QIVSave::SaveBool(DEV_MODE_KEY, show);
  // A second copy only: SHOW_DEBUG_LOGS reads the other key.
  Saving::QIVSave::SaveBool(DEBUG_COPY_KEY, show);
}

QIVDebug::AdsMode QIVDebug::ADS_MODE() {
  if (!g_adsMode) {
    const int32_t stored = Saving::QIVSave::LoadInt(ADS_MODE_KEY, 0);
    // Checked before the cast, so no value outside the three modes enters the enum.
    if (stored < 0 || stored > 2) {
      engine::Log::Error("QIVDebug", "stored " + std::string(ADS_MODE_KEY) + " " + std::to_string(stored) +
                                         " is not an ad mode (0, 1 or 2); using the app's default");
      g_adsMode = AdsMode::AppDefault;
    } else {
      g_adsMode = static_cast<AdsMode>(stored);
    }
  }
  return *g_adsMode;
}

void QIVDebug::SetAdsMode(AdsMode mode) {
  g_adsMode = mode;
  Saving::QIVSave::SaveInt(ADS_MODE_KEY, static_cast<int32_t>(mode));
}

std::string_view QIVDebug::FileName(std::string_view path) {
  // Accepts both separators: src/a\b.cpp gives b.cpp.
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

void QIVDebug::LogC(std::string_view message, Site where) {
  if (!SHOW_DEBUG_LOGS()) return;
  std::string line = "[";
  line += FileName(where.file_name());
  line += "] - ";
  line += message;
  QIVNativeMisc::Shared().nativeLogAndroid(line);
}

void QIVDebug::Log(std::string_view details) { engine::Log::Debug("QIV", details); }

// Forgets the cached values only; the next getter reads the store again.
void QIVDebug::Reset() {
  g_showLogs.reset();
  g_adsMode.reset();
}

}  // namespace QIV::Helpers

namespace {
const engine::ProcessState::Registration kProcessStateReset{"QIVDebug", engine::ResetStage::SdkHelpers,
                                                           &QIV::Helpers::QIVDebug::Reset};
}  // namespace
