#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/Image.h"
#include "app/support/Process.h"

using testsupport::RunProgram;
using testsupport::TempDir;

namespace {
const std::string kBin = TILESTACK_BINARY;
}

TEST(Program, BadFlagsPrintUsageAndExitTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"}, {"--window", "12"}, {"--window", "0x5"}, {"--frames", "-3"}, {"--frames"},
      {"--device", "watch"}, {"--log-level", "loud"}, {"--data-dir"}, {"--script"}, {"stray"}, {"--renderer", "vulkan"},
      // Out of range up front rather than overflowing later.
      {"autoplay", "--levels", "1", "--seed", "4611686018427387904"}, {"autoplay", "--levels", "1", "--seed", "-1"},
      {"shape", "--level", "2147483647"}, {"shape", "--levels", "2147483640-2147483647", "--stats"}};
  for (const auto& extra : cases) {
    std::vector<std::string> argv = {kBin};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const auto r = RunProgram(argv);
    EXPECT_EQ(r.status, 2) << extra.back();
    EXPECT_NE(r.output.find("usage: tilestack"), std::string::npos) << extra.back();
  }
  const auto help = RunProgram({kBin, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--data-dir DIR"), std::string::npos);
  EXPECT_EQ(RunProgram({kBin, "--version"}).status, 0);
}

TEST(Program, UnusableDataDirOrMissingFontsExitOneWithThePath) {
  TempDir dir;
  const std::string locked = dir.path() + "/locked";
  std::filesystem::create_directory(locked);
  chmod(locked.c_str(), 0500);
  if (geteuid() != 0) {  // root writes anywhere; the file case below covers it
    const auto r = RunProgram({kBin, "--headless", "--frames", "1", "--data-dir", locked});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(locked), std::string::npos);
  }
  const std::string file = dir.path() + "/plain-file";
  FILE* f = std::fopen(file.c_str(), "w");
  std::fclose(f);
  auto r = RunProgram({kBin, "--headless", "--frames", "1", "--data-dir", file + "/sub"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find(file), std::string::npos) << r.output;

  r = RunProgram({kBin, "--headless", "--frames", "1", "--data-dir", dir.path() + "/d"}, {"TILESTACK_FONT_DIR=/no/fonts"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("/no/fonts/"), std::string::npos) << r.output;
}

TEST(Program, WithoutHomeTheSaveGoesToTheAccountsHomeNotTheCurrentDirectory) {
  TempDir dir;
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.path());
  const auto r = RunProgram({kBin, "save", "list"}, {"HOME=", "XDG_DATA_HOME="});
  std::filesystem::current_path(cwd);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/tilestack-data")) << r.output;
  EXPECT_EQ(r.output.find("tilestack-data"), std::string::npos) << r.output;
}

TEST(Program, ADamagedIconFontIsOneLineNamingItAndExitOne) {
  TempDir dir;
  const std::string fonts = dir.path() + "/fonts";
  std::filesystem::create_directories(fonts + "/dejavu");
  std::filesystem::create_directories(fonts + "/font-awesome");
  for (const char* face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    std::filesystem::copy_file(std::string(TILESTACK_FONT_DIR) + "/dejavu/" + face, fonts + "/dejavu/" + face);
  }
  // Cut short: the file still opens, but most glyphs are gone.
  const std::string icons = fonts + "/font-awesome/fontawesome-webfont.ttf";
  std::filesystem::copy_file(std::string(TILESTACK_FONT_DIR) + "/font-awesome/fontawesome-webfont.ttf", icons);
  std::filesystem::resize_file(icons, 30000);
  const auto r = RunProgram({kBin, "--headless", "--frames", "3", "--data-dir", dir.path() + "/d"},
                            {"TILESTACK_FONT_DIR=" + fonts});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find(icons), std::string::npos) << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 2) << r.output;  // the first-frame note and the error
}

TEST(Program, HeadlessRunsAnyScreenSizeAndWritesAScreenshot) {
  TempDir dir;
  for (const char* size : {"1x1", "3000x200", "540x960"}) {
    const std::string shot = dir.path() + "/shot.png";
    const auto r = RunProgram({kBin, "--headless", "--window", size, "--frames", "3", "--screenshot", shot, "--data-dir",
                        dir.path() + "/d"});
    EXPECT_EQ(r.status, 0) << size << r.output;
    engine::Image img;
    EXPECT_TRUE(engine::ReadPng(shot, img)) << size;
  }
}


// A machine without a sound card: the player reads one line about it, not the sound libraries'
// probing. The ALSA configuration names a device that cannot open, the same on every machine.
TEST(Program, NoSoundDeviceIsOneInfoLine) {
  testsupport::Xvfb x;
  if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
  TempDir dir;
  const std::string alsaConfig = dir.path() + "/asound.conf";
  std::ofstream(alsaConfig) << "pcm.!default { type absent }\n";
  const auto r = RunProgram({kBin, "--window", "270x480", "--frames", "5", "--data-dir", dir.path() + "/d"},
                            {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + alsaConfig,
                             "ASAN_OPTIONS=detect_leaks=0"});
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string line = "I [Audio] no sound device; running silent";
  const size_t at = r.output.find(line);
  EXPECT_NE(at, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(line, at + 1), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
}

TEST(Program, AnUnknownStoredRendererIsToldOnceAndAutoIsUsed) {
  TempDir dir;
  ASSERT_EQ(RunProgram({kBin, "save", "set", "renderer", "vulkan", "--type", "string", "--data-dir", dir.path()}).status, 0);
  const auto r = RunProgram({kBin, "--headless", "--frames", "2", "--data-dir", dir.path()});
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string line = "stored setting \"renderer\" is \"vulkan\", not auto, opengl or software; using auto";
  const size_t at = r.output.find(line);
  EXPECT_NE(at, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(line, at + 1), std::string::npos);  // once
}
