#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Image.h"
#include "app/support/Process.h"

using testsupport::RunProgram;
using testsupport::TempDir;

namespace {
const std::string kBin = TILESTACK_BINARY;
}

// A mistake is one line naming it and where the help is, never the whole usage; a game flag given
// to a tool is a mistake too, not silently dropped.
TEST(Program, AWrongFlagIsOneLineAndExitTwo) {
  TempDir dir;
  const struct {
    std::vector<std::string> args;
    std::string command;  // whose help the line points to
  } cases[] = {
      {{"--bogus"}, "tilestack"}, {{"--window", "12"}, "tilestack"}, {{"--window", "0x5"}, "tilestack"},
      {{"--frames", "-3"}, "tilestack"}, {{"--frames"}, "tilestack"}, {{"--device", "watch"}, "tilestack"},
      {{"--log-level", "loud"}, "tilestack"}, {{"--data-dir"}, "tilestack"}, {{"--script"}, "tilestack"},
      {{"stray"}, "tilestack"}, {{"--renderer", "vulkan"}, "tilestack"}, {{"--headless=yes"}, "tilestack"},
      {{"--schedule-notification", "5:\xff\xfe:text"}, "tilestack"},
      {{"--schedule-notification", "5:title:\xc3"}, "tilestack"},
      // Out of range up front rather than overflowing later.
      {{"autoplay", "--levels", "1", "--seed", "4611686018427387904"}, "tilestack autoplay"},
      {{"autoplay", "--levels", "1", "--seed", "-1"}, "tilestack autoplay"},
      {{"shape", "--level", "2147483647"}, "tilestack shape"},
      {{"shape", "--levels", "2147483640-2147483647", "--stats"}, "tilestack shape"},
      // Game flags given to a tool, before or after its name.
      {{"shape", "--level", "3", "--screenshot", dir.path() + "/f.png"}, "tilestack shape"},
      {{"--frames", "3", "shape", "--level", "3"}, "tilestack shape"},
      {{"save", "list", "--headless", "--data-dir", dir.path()}, "tilestack save"},
      {{"remote-config", "serve", dir.path(), "--window"}, "tilestack remote-config"},
      {{"popups", "check", "--follow"}, "tilestack popups"},
      {{"events", "--level", "3", "--data-dir", dir.path()}, "tilestack events"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {kBin};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = RunProgram(argv);
    EXPECT_EQ(r.status, 2) << c.args.back() << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_NE(r.output.find("(see " + c.command + " --help)\n"), std::string::npos) << r.output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/f.png"));
  EXPECT_EQ(RunProgram({kBin, "--version"}).status, 0);
}

// Every command answers --help and -h with its own usage on standard output and exit 0, whatever
// else stands beside it; "--flag=value" is "--flag value", and "--" ends the flags.
TEST(Program, HelpValuesAndTheEndOfFlagsFollowGnuHabits) {
  const std::vector<std::vector<std::string>> helps = {
      {"--help"}, {"-h"}, {"remote-config", "serve", "--help"}, {"popups", "check", "--help"}, {"popups", "check", "-h"},
      {"autoplay", "-h"}, {"save", "set", "-h"}, {"shape", "--level", "x", "--help"}, {"events", "-h"},
      {"solve", "-h"}, {"catalogue", "-h"}, {"editor", "-h"}};
  for (const auto& h : helps) {
    std::vector<std::string> argv = {kBin};
    argv.insert(argv.end(), h.begin(), h.end());
    const auto r = RunProgram(argv);
    EXPECT_EQ(r.status, 0) << h[0] << r.output;
    const std::string command = h[0][0] == '-' ? "tilestack" : "tilestack " + h[0];
    EXPECT_EQ(r.output.rfind("usage: " + command + " ", 0), 0u) << r.output;
  }
  TempDir dir;
  ASSERT_EQ(RunProgram({kBin, "save", "set", "--data-dir=" + dir.path(), "--type=int", "--", "-odd", "-3"}).status, 0);
  const auto got = RunProgram({kBin, "save", "get", "--data-dir", dir.path(), "--", "-odd"});
  EXPECT_EQ(got.status, 0) << got.output;
  EXPECT_NE(got.output.find("-3"), std::string::npos) << got.output;
  const auto shot = dir.path() + "/shot.png";
  EXPECT_EQ(RunProgram({kBin, "--headless", "--frames=2", "--window=300x400", "--screenshot=" + shot, "--data-dir",
                        dir.path()}).status, 0);
  engine::Image img;
  ASSERT_TRUE(engine::ReadPng(shot, img));
  EXPECT_EQ(img.width, 300);
}

TEST(Program, UnusableDataDirOrMissingFontsExitOneWithThePath) {
  TempDir dir;
  const std::string locked = dir.path() + "/locked";
  std::filesystem::create_directory(locked);
  // 0500 lets the owner list and enter the directory but not create anything in it.
  chmod(locked.c_str(), 0500);
  if (geteuid() != 0) {  // root writes anywhere; the file case below covers it
    const auto r = RunProgram({kBin, "--headless", "--frames", "1", "--data-dir", locked});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(locked), std::string::npos);
  }
  const std::string file = dir.path() + "/plain-file";
  FILE* f = std::fopen(file.c_str(), "w");
  std::fclose(f);
  // Nothing can be created below a regular file, whoever asks, so this case holds for root as
  // well.
  auto r = RunProgram({kBin, "--headless", "--frames", "1", "--data-dir", file + "/sub"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find(file), std::string::npos) << r.output;

  r = RunProgram({kBin, "--headless", "--frames", "1", "--data-dir", dir.path() + "/d"}, {"TILESTACK_FONT_DIR=/no/fonts"});
  EXPECT_EQ(r.status, 1);
  // The trailing slash asks for a path inside the font directory, not just the directory's own
  // name.
  EXPECT_NE(r.output.find("/no/fonts/"), std::string::npos) << r.output;
}

TEST(Program, WithoutHomeTheSaveGoesToTheAccountsHomeNotTheCurrentDirectory) {
  TempDir dir;
  const std::string cwd = std::filesystem::current_path().string();
  // A child inherits the working directory, so the test process itself moves for the length of one
  // run. It moves back before the checks and before dir goes out of scope.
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
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;  // the error alone
}

TEST(Program, HeadlessRunsAnyScreenSizeAndWritesAScreenshot) {
  TempDir dir;
  // The three runs share one data directory, so the later sizes start with what the earlier run
  // left there.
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
  if (!x.ok()) {
    GTEST_SKIP() << "Xvfb is not available";
  }
  TempDir dir;
  const std::string alsaConfig = dir.path() + "/asound.conf";
  std::ofstream(alsaConfig) << "pcm.!default { type absent }\n";
  const auto r = RunProgram({kBin, "--window", "270x480", "--frames", "5", "--data-dir", dir.path() + "/d", "--log-level", "info"},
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
  // The same value given as --renderer is refused with status 2. Coming from the save it must not
  // stop the game, so it is planted there with the save command.
  ASSERT_EQ(RunProgram({kBin, "save", "set", "renderer", "vulkan", "--type", "string", "--data-dir", dir.path()}).status, 0);
  const auto r = RunProgram({kBin, "--headless", "--frames", "2", "--data-dir", dir.path()});
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string line = "stored setting \"renderer\" is \"vulkan\", not auto, opengl or software; using auto";
  const size_t at = r.output.find(line);
  EXPECT_NE(at, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(line, at + 1), std::string::npos);  // once
}

// Without a display the game must not run unseen for ever holding the save: one line, exit 1, and
// the next start finds the data directory free.
TEST(Program, NoDisplayIsOneLineAndExitOneUnlessHeadless) {
  TempDir dir;
  const std::string data = dir.path() + "/d";
  for (const std::string display : {"", ":65001"}) {
    const auto r = RunProgram({kBin, "--data-dir", data}, {"DISPLAY=" + display, "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}, 20);
    EXPECT_EQ(r.status, 1) << display << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_NE(r.output.find("cannot open display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    if (display.empty()) {
      EXPECT_FALSE(std::filesystem::exists(data)) << "told before anything is made";
    }
  }
  const auto r = RunProgram({kBin, "--headless", "--frames", "2", "--data-dir", data}, {"DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(r.status, 0) << r.output;
}

// A normal start, with something a real analytics service would refuse (an ad network's event
// named past its 40 characters), prints nothing at the default level: the refusal is in the event
// log and at debug level.
TEST(Program, ANormalStartPrintsNothing) {
  testsupport::Xvfb x;
  if (!x.ok()) {
    GTEST_SKIP() << "Xvfb is not available";
  }
  TempDir dir;
  const std::vector<std::string> env = {"DISPLAY=" + x.display(), "LANG=en_US.UTF-8", "ASAN_OPTIONS=detect_leaks=0"};
  const std::string refused = "QIVAppLovinCustomAdSendAnlEvent=cCustomAdEventNamedFarPastTheServicesLimit<||>srv";
  for (const std::string& who : {testsupport::kNewPlayer, std::string("--frames")}) {
    std::vector<std::string> argv = {kBin,       "--window", "270x480", "--frames", "30", "--data-dir", dir.path() + "/d",
                                     "--country", "US",      "--native-message", refused};
    if (who == testsupport::kNewPlayer) argv.insert(argv.begin() + 1, who);
    const auto r = RunProgram(argv, env);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "") << who;
  }
}

// A mistyped --data-dir given to a tool creates nothing; only the game makes its directory.
TEST(Program, AToolNeverCreatesADataDirectory) {
  TempDir dir;
  const std::string missing = dir.path() + "/typo/deeper";
  for (const std::vector<std::string>& tool : std::vector<std::vector<std::string>>{
           {"save", "set", "KM_CurrentLevel", "3", "--type", "int"}, {"save", "import", dir.path() + "/none.json"},
           {"save", "list"}, {"events", ""}, {"solve", ""}}) {
    std::vector<std::string> argv = {kBin};
    for (const std::string& word : tool) {
      if (!word.empty()) argv.push_back(word);
    }
    argv.insert(argv.end(), {"--data-dir", missing});
    const auto r = RunProgram(argv);
    if (tool[1] == "set") {
      EXPECT_EQ(r.status, 1) << r.output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/typo")) << tool[0] << " " << tool[1];
  }
}

// The window is titled as the desktop entry names the game and carries the desktop icon's art.
TEST(Program, TheWindowHasTheGamesTitleAndIcon) {
  testsupport::Xvfb x;
  if (!x.ok()) {
    GTEST_SKIP() << "Xvfb is not available";
  }
  if (RunProgram({"sh", "-c", "command -v xprop"}).status != 0) {
    GTEST_SKIP() << "xprop is not available";
  }
  TempDir dir;
  const std::vector<std::string> env = {"DISPLAY=" + x.display(), "ASAN_OPTIONS=detect_leaks=0"};
  testsupport::Child game({kBin, "--window", "270x480", "--frames", "100000", "--data-dir", dir.path()}, env);
  const auto found = RunProgram({"xdotool", "search", "--sync", "--name", "^Tilestack$"}, env, 20);
  ASSERT_EQ(found.status, 0) << found.output;
  const std::string id = found.output.substr(0, found.output.find('\n'));
  const auto props = RunProgram({"xprop", "-id", id, "WM_NAME", "WM_CLASS", "_NET_WM_ICON"}, env, 20);
  game.Signal(SIGTERM);
  game.Wait(20);
  EXPECT_NE(props.output.find("WM_NAME(STRING) = \"Tilestack\""), std::string::npos) << props.output.substr(0, 300);
  EXPECT_NE(props.output.find(std::string("\"") + TILESTACK_APP_ID + "\""), std::string::npos);
  EXPECT_NE(props.output.find("Icon (64 x 64)"), std::string::npos) << props.output.substr(0, 300);
}

// Fonts are found by family through fontconfig, wherever a system keeps them; one that is not
// there is one line naming the family.
TEST(Program, FontsAreFoundByFamilyThroughFontconfig) {
  TempDir dir;
  const std::string fonts = dir.path() + "/somewhere/else";
  std::filesystem::create_directories(fonts);
  for (const char* face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    std::filesystem::copy_file(std::string(TILESTACK_FONT_DIR) + "/dejavu/" + face, fonts + "/" + face);
  }
  const std::string conf = dir.path() + "/fonts.conf";
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << fonts << "</dir><cachedir>" << dir.path()
                      << "/cache</cachedir></fontconfig>\n";
  const std::vector<std::string> env = {"FONTCONFIG_FILE=" + conf, "TILESTACK_FONT_DIR="};
  auto r = RunProgram({kBin, "--headless", "--frames", "2", "--data-dir", dir.path() + "/d"}, env);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  EXPECT_NE(r.output.find("FontAwesome"), std::string::npos) << r.output;
  std::filesystem::copy_file(std::string(TILESTACK_FONT_DIR) + "/font-awesome/fontawesome-webfont.ttf",
                             fonts + "/icons.ttf");
  r = RunProgram({kBin, "--headless", "--frames", "2", "--data-dir", dir.path() + "/d"}, env);
  EXPECT_EQ(r.status, 0) << r.output;
}
