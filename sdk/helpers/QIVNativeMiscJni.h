#pragma once
// The native helper on Android: each call makes a new "QIVNativeMiscAndroid" object, sets its
// "ctx" field to the current activity (except for logging) and calls the method of the same name.
// Class, constructor, field and method ids are looked up once. Strings cross as UTF-16 in both
// directions (never the JVM's modified UTF-8), so characters outside the basic plane survive.
// Android builds only.
#if defined(__ANDROID__)
#include <jni.h>

#include <mutex>

#include "sdk/helpers/QIVNativeMisc.h"

namespace QIV::Helpers {

class QIVNativeMiscJni : public QIVNativeMisc {
 public:
  QIVNativeMiscJni() = default;
  ~QIVNativeMiscJni() override;
  QIVNativeMiscJni(const QIVNativeMiscJni&) = delete;
  QIVNativeMiscJni& operator=(const QIVNativeMiscJni&) = delete;

  void nativeLogAndroid(const std::string& text) override;
  std::string nativeGetLocaleString() override;
  std::string nativeGetLocaleLanguageCode() override;
  float nativeScreenDensityScale() override;
  std::string nativeGetCarrierGeo() override;
  std::string nativeGetLocaleGeo() override;
  std::string nativeGetDefSharedPrefString(const std::string& key, const std::string& defaultValue) override;
  int32_t nativeGetDefSharedPrefInt(const std::string& key, int32_t defaultValue) override;
  bool nativeGetDefSharedPrefBoolean(const std::string& key, bool defaultValue) override;
  void nativeQIVALCustAdSendKWCheckNotifForALAdId(const std::string& adUnitId, bool result) override;

 private:
  enum Method { LOG, LOCALE, LANGUAGE, DENSITY, CARRIER, LOCALE_GEO, PREF_STRING, PREF_INT, PREF_BOOL, KW_CHECK, COUNT };
  struct Call;
  bool Resolve(JNIEnv* env);
  JNIEnv* Env();

  std::once_flag _once;
  bool _resolved = false;
  jclass _class = nullptr;  // global reference
  jmethodID _ctor = nullptr;
  jfieldID _ctx = nullptr;
  jmethodID _methods[COUNT] = {};
};

}  // namespace QIV::Helpers
#endif
