// The services a backend fills in are installed when its platform starts and taken out when it
// shuts down; a slot it leaves empty keeps what was there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Clipboard.h"
#include "engine/Platform.h"
#include "engine/ProcessState.h"
#include "engine/Scene.h"
#include "engine/UrlOpener.h"

namespace engine {
namespace {

// A backend with a clipboard of its own and nothing else.
class ClipboardOnlyWindow : public Platform {
 public:
  std::string* systemClipboard = nullptr;
  bool opens = true;

  bool PumpEvents(Scene&) override { return true; }
  double FrameDelta() override { return 1.0 / 60; }
  void Present(const DrawList&, const Camera&) override {}
  bool Screenshot(const std::string&) override { return false; }
  bool IsHeadless() const override { return false; }

 protected:
  bool Open(const PlatformConfig&, Scene&) override { return opens; }
  PlatformServices Services() override {
    std::string* text = systemClipboard;
    return {nullptr, {[text](const std::string& t) { *text = t; }, [text] { return *text; }}, nullptr, nullptr,
            nullptr, nullptr};
  }
};

class PlatformServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    UrlOpener::SetOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override { ResetProcessState(); }
  Scene scene;
  std::string system = "from the desktop";
  std::vector<std::string> opened;
};

TEST_F(PlatformServicesTest, FilledSlotsLiveWhileThePlatformRunsAndEmptyOnesKeepWhatWasThere) {
  ClipboardOnlyWindow window;
  window.systemClipboard = &system;
  ASSERT_TRUE(window.Init({}, scene));
  EXPECT_EQ(Clipboard::GetText(), "from the desktop");
  Clipboard::SetText("copied");
  EXPECT_EQ(system, "copied");
  // The backend named no opener: the one installed before it still answers.
  EXPECT_TRUE(UrlOpener::Open("https://example.com/a"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/a"});

  window.Shutdown();
  Clipboard::SetText("kept here");
  EXPECT_EQ(system, "copied") << "the backend's clipboard is gone after shutdown";
  EXPECT_EQ(Clipboard::GetText(), "kept here");
  EXPECT_TRUE(UrlOpener::Open("https://example.com/b"));
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(PlatformServicesTest, ABackendThatCannotOpenInstallsNothing) {
  ClipboardOnlyWindow window;
  window.systemClipboard = &system;
  window.opens = false;
  EXPECT_FALSE(window.Init({}, scene));
  Clipboard::SetText("local");
  EXPECT_EQ(system, "from the desktop");
}

}  // namespace
}  // namespace engine
