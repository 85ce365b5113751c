#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/NativeMessages.h"
#include "engine/Scene.h"
#include "sdk/helpers/DesktopNativeMisc.h"
#include "sdk/helpers/QIVNativeBridge.h"
#include "tests/sdk/support/SdkFixture.h"

using QIV::Helpers::QIVNativeBridge;
using QIV::Services::RecordValue;
using QIV::Services::ServiceName;

namespace {

// The native helper, recording the answers to keyword checks.
class Native : public QIV::Helpers::DesktopNativeMisc {
 public:
  // Points to the fixture's vector and is not owned. It has to be set before the first keyword
  // check, because the override below uses it without a null test.
  std::vector<std::pair<std::string, bool>>* answers = nullptr;
  void nativeQIVALCustAdSendKWCheckNotifForALAdId(const std::string& ad, bool result) override {
    answers->emplace_back(ad, result);
  }
};

class Hooks : public QIV::Helpers::QIVUniquesBridge {
 public:
  std::vector<std::string> messages;
  void AppSpecificNativeToEngineMsg(const std::string& msg) override { messages.push_back(msg); }
};

class NativeBridge : public tilestack::testing::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    engine::MainThreadQueue::Shared().Clear();
    auto native = std::make_unique<Native>();
    native->answers = &answers;
    QIV::Helpers::QIVNativeMisc::Use(std::move(native));
    QIV::Helpers::QIVUniquesBridge::Init(&hooks);
    scene.CreateObject(QIVNativeBridge::OBJECT_NAME).AddComponent<QIVNativeBridge>();
    setenv("TILESTACK_NO_OPEN_URL", "1", 1);
  }
  void TearDown() override {
    unsetenv("TILESTACK_NO_OPEN_URL");
    engine::NativeMessages::Reset();
    QIVNativeBridge::Reset();
    engine::MainThreadQueue::Shared().Clear();
    SdkFixture::TearDown();
  }
  void Send(const std::string& method, const std::string& parameter) {
    engine::NativeMessages::Send(QIVNativeBridge::OBJECT_NAME, method, parameter);
  }
  std::vector<std::pair<std::string, RecordValue>> Params(ServiceName service, const std::string& event) {
    const auto found = sink->Find(service, "event", event);
    return found.empty() ? std::vector<std::pair<std::string, RecordValue>>{} : found.back().params;
  }
  static const RecordValue* Get(const std::vector<std::pair<std::string, RecordValue>>& ps, const std::string& name) {
    for (const auto& [k, v] : ps) {
      if (k == name) return &v;
    }
    return nullptr;
  }

  engine::Scene scene;
  Hooks hooks;
  std::vector<std::pair<std::string, bool>> answers;
};

TEST_F(NativeBridge, KeywordChecksAreAnsweredForTheirAdIdAtTheNextFrameInOrder) {
  Send("QIVAppLovinCustomAdCheckKeywords", "ad-1<||>endKW:YES");
  Send("QIVAppLovinCustomAdCheckKeywords", "ad-2<||>-endKW:YES");
  Send("QIVAppLovinCustomAdCheckKeywords", "ad-3<||>isOrg:YES OR endKW:YES<||>ignored OR more");
  {
    engine::LogCapture log;
    Send("QIVAppLovinCustomAdCheckKeywords", "ad-4 endKW:YES");  // no separator
    Send("QIVAppLovinCustomAdCheckKeywords", "ad-5<||>" + std::string(64 * 1024, 'k'));
    EXPECT_TRUE(answers.empty());  // nothing before the frame
    scene.Frame(1 / 60.0);
    // The frame delivers all five messages inside the capture, so a count of 2 also shows that the
    // three good ones log no warning. The bad ones are still answered, with false; without a
    // separator the whole text serves as the ad id.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
  }
  const std::vector<std::pair<std::string, bool>> want = {
      {"ad-1", true}, {"ad-2", false}, {"ad-3", true}, {"ad-4 endKW:YES", false}, {"ad-5", false}};
  EXPECT_EQ(answers, want);
}

TEST_F(NativeBridge, CustomAdEventsGoToBothServicesAndMalformedOnesAreDropped) {
  Send("QIVAppLovinCustomAdSendAnlEvent", "cCustomAdTap<||>srv-7");
  Send("QIVAppLovinCustomAdSendAnlEvent", "cCustomAdSeen<||>srv-8<||>cCreative<||>" + std::string(150, 'c'));
  engine::LogCapture log;
  Send("QIVAppLovinCustomAdSendAnlEvent", "cCustomAdAlone");
  Send("QIVAppLovinCustomAdSendAnlEvent", "<||>srv");
  scene.Frame(1 / 60.0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
  EXPECT_EQ(sink->Count(ServiceName::Analytics, "event", "cCustomAdAlone"), 0);

  const auto fb = Params(ServiceName::Analytics, "cCustomAdTap");
  const auto af = Params(ServiceName::Attribution, "cCustomAdTap");
  ASSERT_FALSE(fb.empty());
  EXPECT_TRUE(Get(fb, "cDaysSinceInstall"));  // the common parameters
  EXPECT_FALSE(Get(fb, "cServerParam"));
  const RecordValue* server = Get(af, "cServerParam");
  ASSERT_TRUE(server);
  EXPECT_EQ(std::get<std::string>(*server), "srv-7");

  const auto seen = Params(ServiceName::Analytics, "cCustomAdSeen");
  const RecordValue* creative = Get(seen, "cCreative");
  ASSERT_TRUE(creative);
  EXPECT_EQ(std::get<std::string>(*creative), std::string(100, 'c'));
}

TEST_F(NativeBridge, OnlyWebAddressesOpenAndOtherMessagesReachTheHooksOrAreDropped) {
  engine::LogCapture log;
  Send("QIVAppLovinCustomAdGoToURL", "https://example.org/offer");
  Send("QIVAppLovinCustomAdGoToURL", "file:///etc/passwd");
  Send("QIVAppLovinCustomAdGoToURL", "mailto:someone@example.org");
  Send("QIVUniquesNativeToEngineMsg", "hello<||>world");
  Send("QIVNoSuchOperation", "x");
  engine::NativeMessages::Send("NoSuchObject", "QIVUniquesNativeToEngineMsg", "x");
  scene.Frame(1 / 60.0);
  EXPECT_TRUE(log.Contains("would open https://example.org/offer"));
  EXPECT_FALSE(log.Contains("would open file:"));
  EXPECT_FALSE(log.Contains("would open mailto:"));
  // One warning each for the file and mailto addresses, the unknown operation and the unknown
  // object.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4) << log.Text();
  EXPECT_EQ(hooks.messages, std::vector<std::string>{"hello<||>world"});
}

}  // namespace
