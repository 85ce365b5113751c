#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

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
      {"--device", "watch"}, {"--log-level", "loud"}, {"--data-dir"}, {"stray"}, {"--renderer", "vulkan"}};
  for (const auto& extra : cases) {
    std::vector<std::string> argv = {kBin};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const auto r = RunProgram(argv);
    EXPECT_EQ(r.status, 2) << extra[0];
    EXPECT_NE(r.output.find("usage: tilestack"), std::string::npos) << extra[0];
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
