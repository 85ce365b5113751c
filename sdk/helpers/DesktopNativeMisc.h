#pragma once
// The native helper on desktop. Locale from LC_ALL / LC_MESSAGES / LANG ("de_CH.UTF-8" gives the
// locale "de_CH", language "de", country "CH"; the C locale gives no country); the carrier
// country is whatever the program was told (--country); the density scale is the screen's units
// per point (Screen::PointScale); the shared preferences are entries of the save store, so a stored value of the wrong
// kind reads as the default.
#include <string>

#include "engine/Screen.h"
#include "sdk/helpers/QIVNativeMisc.h"

namespace QIV::Helpers {

class DesktopNativeMisc : public QIVNativeMisc {
 public:
  // carrierCountry: two letters (any case) or empty; anything else is logged and taken as none.
  explicit DesktopNativeMisc(const std::string& carrierCountry = "", const engine::Screen* screen = nullptr);

  void nativeLogAndroid(const std::string& text) override;
  std::string nativeGetLocaleString() override;
  std::string nativeGetLocaleLanguageCode() override;
  float nativeScreenDensityScale() override;
  std::string nativeGetCarrierGeo() override { return _carrier; }
  std::string nativeGetLocaleGeo() override;
  std::string nativeGetDefSharedPrefString(const std::string& key, const std::string& defaultValue) override;
  int32_t nativeGetDefSharedPrefInt(const std::string& key, int32_t defaultValue) override;
  bool nativeGetDefSharedPrefBoolean(const std::string& key, bool defaultValue) override;
  void nativeQIVALCustAdSendKWCheckNotifForALAdId(const std::string& adUnitId, bool result) override;

  // "", or the two letters upper-cased; false for anything else.
  static bool ParseCountry(const std::string& text, std::string& out);

 private:
  std::string _carrier;
  const engine::Screen* _screen;
};

}  // namespace QIV::Helpers
