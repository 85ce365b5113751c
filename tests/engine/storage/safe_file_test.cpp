// The file layer against what others may leave at a name: pipes, links, directories, stale
// temporary files, and a umask that would hand the player's files to everyone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/storage/SafeFile.h"
#include "engine/support/ScratchDir.h"

using engine::SafeFile;
using tilestack::testing::ScratchDir;

namespace {

mode_t ModeOf(const std::filesystem::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

TEST(SafeFile, WhatIsNotARegularFileOrIsALinkIsRefusedAtOnceWithOneReason) {
  ScratchDir dir;
  const std::string outside = (dir / "outside").string();
  ScratchDir::Write(outside, "theirs");
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    bool readRefused;  // reading follows a link to a regular file; writing never does
    const char* reason;
  };
  const Case cases[] = {
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, true, "named pipe"},
      {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }, true, "directory"},
      {"a link", [&](const std::string& p) { std::filesystem::create_symlink(outside, p); }, false, "symbolic link"},
      {"a link to nothing", [&](const std::string& p) { std::filesystem::create_symlink(outside + "-gone", p); }, true,
       "symbolic link"},
      {"a device", [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); }, true, "link"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (dir / ("f" + std::to_string(n++))).string();
    c.make(path);
    std::string text, why;
    EXPECT_EQ(SafeFile::ReadAll(path, text, why), !c.readRefused) << why;
    if (c.readRefused) {
      EXPECT_NE(why.find(path), std::string::npos) << why;
    }
    for (SafeFile::Mode mode : {SafeFile::Mode::Append, SafeFile::Mode::Truncate, SafeFile::Mode::Keep}) {
      SafeFile f = SafeFile::OpenWrite(path, mode);
      EXPECT_FALSE(f.Ok());
      EXPECT_NE(f.Error().find(c.reason), std::string::npos) << f.Error();
    }
    EXPECT_FALSE(SafeFile::OpenRead(path, SafeFile::Links::Refuse).Ok());
  }
  EXPECT_EQ(ScratchDir::Read(outside), "theirs");
  EXPECT_FALSE(std::filesystem::exists(outside + "-gone"));
}

TEST(SafeFile, AReplacedFileIsWrittenFreshNeverThroughWhatWasLeftAtItsTemporaryName) {
  ScratchDir dir;
  const std::string outside = (dir / "outside").string();
  ScratchDir::Write(outside, "theirs");
  const std::string path = (dir / "cache.json").string();
  std::filesystem::create_symlink(outside, path + ".tmp");
  std::string why;
  ASSERT_TRUE(SafeFile::WriteAtomically(path, "ours", why)) << why;
  EXPECT_EQ(ScratchDir::Read(outside), "theirs");
  EXPECT_EQ(ScratchDir::Read(path), "ours");
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  // A link at the name itself is replaced by the file, not written through.
  std::filesystem::remove(path);
  std::filesystem::create_symlink(outside, path);
  ASSERT_TRUE(SafeFile::WriteAtomically(path, "again", why)) << why;
  EXPECT_EQ(ScratchDir::Read(outside), "theirs");
  EXPECT_FALSE(std::filesystem::is_symlink(path));
}

TEST(SafeFile, CreatedDirectoriesAndFilesAreTheOwnersWhateverTheUmaskAndExistingOnesKeepTheirMode) {
  ScratchDir dir;
  chmod(dir.Path().c_str(), 0751);
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0777}}) {
    SCOPED_TRACE(mask);
    const auto top = dir / ("m" + std::to_string(mask));
    const mode_t old = umask(mask);
    std::string why;
    const bool made = SafeFile::MakePrivateDirectories((top / "a" / "b").string(), why);
    SafeFile f = SafeFile::OpenWrite((top / "a" / "b" / "id").string(), SafeFile::Mode::Truncate);
    umask(old);
    ASSERT_TRUE(made) << why;
    ASSERT_TRUE(f.Ok()) << f.Error();
    EXPECT_EQ(ModeOf(top), 0700u);
    EXPECT_EQ(ModeOf(top / "a" / "b"), 0700u);
    EXPECT_EQ(ModeOf(top / "a" / "b" / "id"), 0600u);
  }
  EXPECT_EQ(ModeOf(dir.Path()), 0751u);
  std::string why;
  ScratchDir::Write(dir / "file", "x");
  EXPECT_FALSE(SafeFile::MakePrivateDirectories((dir / "file" / "sub").string(), why));
  EXPECT_NE(why.find("not a directory"), std::string::npos) << why;
}

TEST(SafeFile, ReadingStopsAtTheLimit) {
  ScratchDir dir;
  const std::string path = (dir / "big").string();
  ScratchDir::Write(path, std::string(1000, 'x'));
  std::string text, why;
  EXPECT_FALSE(SafeFile::ReadAll(path, text, why, 999));
  EXPECT_NE(why.find("over the limit"), std::string::npos) << why;
  EXPECT_TRUE(SafeFile::ReadAll(path, text, why, 1000));
  EXPECT_TRUE(SafeFile::ReadPrefix(path, 10, text, why));
  EXPECT_EQ(text, std::string(10, 'x'));
  EXPECT_FALSE(SafeFile::ReadAll((dir / "none").string(), text, why));
  EXPECT_EQ(errno, ENOENT);
}
