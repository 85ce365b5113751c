#pragma once
// The app's native helper "QIVNativeMiscAndroid", as the SDK calls it: native logging, locale and
// carrier country, display density, the device's default shared preferences (where the consent
// SDK keeps its IAB TCF values) and the answer to a custom-ad keyword check. Method names are the
// native ones. On Android a JNI implementation calls the Java class; on desktop
// DesktopNativeMisc answers from the machine.
#include <cstdint>
#include <memory>
#include <string>

namespace QIV::Helpers {

class QIVNativeMisc {
 public:
  virtual ~QIVNativeMisc() = default;
  virtual void nativeLogAndroid(const std::string& text) = 0;
  virtual std::string nativeGetLocaleString() = 0;
  virtual std::string nativeGetLocaleLanguageCode() = 0;
  virtual float nativeScreenDensityScale() = 0;
  // Two-letter upper-case country codes; empty when there is none.
  virtual std::string nativeGetCarrierGeo() = 0;
  virtual std::string nativeGetLocaleGeo() = 0;
  virtual std::string nativeGetDefSharedPrefString(const std::string& key, const std::string& defaultValue) = 0;
  virtual int32_t nativeGetDefSharedPrefInt(const std::string& key, int32_t defaultValue) = 0;
  virtual bool nativeGetDefSharedPrefBoolean(const std::string& key, bool defaultValue) = 0;
  virtual void nativeQIVALCustAdSendKWCheckNotifForALAdId(const std::string& adUnitId, bool result) = 0;

  // The helper the SDK calls: the one installed, else the platform's default.
  static QIVNativeMisc& Shared();
  static void Use(std::unique_ptr<QIVNativeMisc> helper);
  static void Reset();
};

}  // namespace QIV::Helpers
