#include "engine/storage/StoredSettings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <limits>

#include "engine/Log.h"
#include "engine/storage/DataDirLock.h"
#include "engine/support/ScratchDir.h"
#include "engine/support/TinyDisk.h"

namespace engine {
namespace {

using tilestack::testing::ScratchDir;

TEST(StoredSettingsTest, EntriesKeepTheirKindAndSurviveReopening) {
  ScratchDir dir;
  // The quote would end a string literal if keys were pasted into the SQL text, so this key comes
  // back only when it is handled as data.
  const std::string hostileKey = "x'); DROP TABLE entries; --";
  {
    auto s = StoredSettings::Open(dir.Path());
    ASSERT_EQ(s->Report().status, StoredSettings::OpenStatus::Ok);
    EXPECT_TRUE(s->SetInt("i", std::numeric_limits<int64_t>::min()));
    EXPECT_TRUE(s->SetFloat("f", 0.1));
    EXPECT_TRUE(s->SetFloat("inf", std::numeric_limits<double>::infinity()));
    // Five bytes: a, NUL, b and one two-byte character. Without the explicit length the
    // std::string would stop at the NUL, and the test would miss a store that cuts values there.
    EXPECT_TRUE(s->SetString("s", std::string("a\0b\xC3\xA9", 5)));
    EXPECT_TRUE(s->SetString("00123", "00123"));  // no numeric affinity turns text into a number
    EXPECT_TRUE(s->SetString(hostileKey, "v"));
    EXPECT_TRUE(s->SetString("", "empty key"));
    EXPECT_TRUE(s->SetInt("changes", 1));
    // A second write to the same key with another kind replaces the first entry, so nine writes
    // leave the eight entries counted below.
    EXPECT_TRUE(s->SetString("changes", "now text"));
  }
  auto s = StoredSettings::Open(dir.Path());
  EXPECT_EQ(s->GetInt("i"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(s->GetFloat("f"), 0.1);
  EXPECT_EQ(s->GetFloat("inf"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(s->GetString("s"), std::string("a\0b\xC3\xA9", 5));
  EXPECT_EQ(s->GetString("00123"), "00123");
  EXPECT_EQ(s->GetString(hostileKey), "v");
  EXPECT_EQ(s->GetString(""), "empty key");
  EXPECT_EQ(s->GetString("changes"), "now text");
  // A read of another kind, or of a missing key, finds nothing.
  EXPECT_FALSE(s->GetInt("changes").has_value());
  EXPECT_FALSE(s->GetString("i").has_value());
  EXPECT_FALSE(s->GetFloat("missing").has_value());
  EXPECT_TRUE(s->HasKey("i"));
  EXPECT_FALSE(s->HasKey("I"));  // keys are case-sensitive
  EXPECT_EQ(s->All().size(), 8u);
  EXPECT_EQ(s->CheckIntegrity(), "ok");
}

TEST(StoredSettingsTest, NaNIsRefusedNotStoredAsSomethingElse) {
  auto s = StoredSettings::OpenInMemory();
  LogCapture log;
  // SQLite stores a bound NaN as NULL, so the store has to turn it away before it reaches the
  // database. The log line must name the key in quotes.
  EXPECT_FALSE(s->SetFloat("f", std::nan("")));
  EXPECT_FALSE(s->HasKey("f"));
  EXPECT_TRUE(log.Contains("\"f\""));
}

// What is on disk when the program starts, and what must happen to it.
struct DamageCase {
  const char* name;
  void (*damage)(const std::filesystem::path& file);
};

void WriteGarbage(const std::filesystem::path& file) { ScratchDir::Write(file, std::string(8192, 'Z')); }

void CorruptPages(const std::filesystem::path& file) {
  {
    auto s = StoredSettings::Open(file.parent_path());
    // At 200 bytes a value, 300 entries take at least 60,000 bytes, well past the 24,576 that the
    // size check below asks for, so the overwritten range lies inside the file.
    for (int i = 0; i < 300; ++i) s->SetString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
  }  // closing checkpoints the WAL into the main file
  std::string bytes = ScratchDir::Read(file);
  ASSERT_GT(bytes.size(), 4096u * 6);
  // Overwrites bytes 8208 to 20479, which is pages 3 to 5 at 4096 bytes a page, less the first 16
  // bytes of page 3. Page 1 with the file header stays whole, so the file still passes for a
  // database until its content is checked.
  for (size_t i = 4096 * 2 + 16; i < 4096 * 5; ++i) bytes[i] = static_cast<char>(0xA5);
  ScratchDir::Write(file, bytes);
}

// A well-formed database, which SQLite itself opens without complaint. What is wrong is the shape
// of its table, so the store has to look at the schema to notice.
void ForeignSchema(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE entries(a, b); PRAGMA user_version=1;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void TruncatedHeader(const std::filesystem::path& file) {
  { StoredSettings::Open(file.parent_path())->SetInt("k", 1); }
  // A SQLite header is 100 bytes long, so 50 cut it in half. The store above is a temporary,
  // closed at the end of its statement, so the file is complete when it is read here.
  ScratchDir::Write(file, ScratchDir::Read(file).substr(0, 50));
}

class StoredSettingsDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(StoredSettingsDamageTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
  ScratchDir dir;
  const auto file = dir / StoredSettings::FILE_NAME;
  GetParam().damage(file);
  const std::string damaged = ScratchDir::Read(file);

  // Installed after the damage is done, since CorruptPages and TruncatedHeader open stores of
  // their own whose log lines must not enter the count.
  LogCapture log;
  auto s = StoredSettings::Open(dir.Path());
  EXPECT_EQ(s->Report().status, StoredSettings::OpenStatus::Recovered) << s->Report().error;
  ASSERT_FALSE(s->Report().movedAside.empty());
  const auto& kept = s->Report().movedAside.front();
  EXPECT_NE(kept.filename().string().find("save.sqlite3.corrupt-"), std::string::npos);
  EXPECT_TRUE(ScratchDir::Read(kept) == damaged);  // kept byte for byte for support
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(kept.string()));

  EXPECT_TRUE(s->SetInt("after", 5));
  EXPECT_EQ(s->GetInt("after"), 5);
  EXPECT_EQ(s->CheckIntegrity(), "ok");
  // The next start finds a healthy store and moves nothing.
  s.reset();
  auto again = StoredSettings::Open(dir.Path());
  EXPECT_EQ(again->Report().status, StoredSettings::OpenStatus::Ok);
  EXPECT_EQ(again->GetInt("after"), 5);
}

INSTANTIATE_TEST_SUITE_P(Damage, StoredSettingsDamageTest,
                         ::testing::Values(DamageCase{"NotADatabase", WriteGarbage},
                                           DamageCase{"CorruptPages", CorruptPages},
                                           DamageCase{"ForeignSchema", ForeignSchema},
                                           DamageCase{"TruncatedHeader", TruncatedHeader}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(StoredSettingsTest, ReadOnlyInspectionNeverMovesOrCreatesFiles) {
  ScratchDir dir;
  auto missing = StoredSettings::Open(dir.Path(), {.readOnly = true});
  EXPECT_EQ(missing->Report().status, StoredSettings::OpenStatus::Unavailable);
  EXPECT_FALSE(std::filesystem::exists(dir / StoredSettings::FILE_NAME));

  WriteGarbage(dir / StoredSettings::FILE_NAME);
  LogCapture log;
  auto bad = StoredSettings::Open(dir.Path(), {.readOnly = true});
  EXPECT_EQ(bad->Report().status, StoredSettings::OpenStatus::Unavailable);
  EXPECT_TRUE(bad->Report().movedAside.empty());
  // The garbage file has to be the only entry: no renamed copy, no fresh store and no journal
  // beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(StoredSettingsTest, SaveFromANewerVersionIsLeftAlone) {
  ScratchDir dir;
  const auto file = dir / StoredSettings::FILE_NAME;
  { StoredSettings::Open(dir.Path())->SetInt("k", 1); }
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA user_version=7;", nullptr, nullptr, nullptr);
  sqlite3_close(db);

  LogCapture log;
  auto s = StoredSettings::Open(dir.Path());
  EXPECT_EQ(s->Report().status, StoredSettings::OpenStatus::Unavailable);
  EXPECT_TRUE(s->Report().movedAside.empty());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(s->SetInt("k", 2));
}

TEST(StoredSettingsTest, UnusableDirectoryHoldsWritesInMemoryAndSaysSoOnce) {
  ScratchDir dir;
  ScratchDir::Write(dir / "file", "x");  // a data directory below a plain file cannot be created
  LogCapture log;
  auto s = StoredSettings::Open(dir / "file" / "data");
  EXPECT_EQ(s->Report().status, StoredSettings::OpenStatus::Unavailable);
  EXPECT_FALSE(s->IsAvailable());
  EXPECT_NE(s->Problem().find("no save can be made"), std::string::npos) << s->Problem();
  // Not kept, so the write reports failure; but the session reads back what it wrote.
  EXPECT_FALSE(s->SetInt("k", 1));
  EXPECT_FALSE(s->SetString("t", "x"));
  EXPECT_EQ(s->GetInt("k"), 1);
  EXPECT_FALSE(s->GetString("k").has_value());  // kinds still hold
  EXPECT_TRUE(s->HasKey("t"));
  EXPECT_EQ(s->All(), (std::vector<StoredEntry>{StoredEntry::Int("k", 1), StoredEntry::String("t", "x")}));
  EXPECT_FALSE(s->WriteAll({StoredEntry::Int("k", 1)}, false));
  // The capture began before Open, so the failed open and the three refused writes share this
  // single line.
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Text();
}

TEST(StoredSettingsTest, SaveDirectoryInsteadOfAFileGivesOneLineAndAnInMemorySession) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / StoredSettings::FILE_NAME);
  LogCapture log;
  auto s = StoredSettings::Open(dir.Path());
  EXPECT_EQ(s->Report().status, StoredSettings::OpenStatus::Unavailable);
  EXPECT_FALSE(s->Problem().empty());
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(s->SetInt("k" + std::to_string(i), i));
  EXPECT_EQ(s->GetInt("k7"), 7);
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Text();
  EXPECT_TRUE(std::filesystem::is_directory(dir / StoredSettings::FILE_NAME));
}

TEST(StoredSettingsTest, FullDiskHoldsWritesInMemoryWithOneLineAndWritesThemOnceThereIsRoom) {
  ScratchDir dir;
  auto s = StoredSettings::Open(dir.Path());
  ASSERT_TRUE(s->SetString("board", "old"));
  // At 4096 bytes a page, four pages are 16 KiB, so the 64 KiB value cannot fit whatever else the
  // file holds.
  s->LimitPagesForTesting(4);
  const std::string big(64 * 1024, 'b');

  LogCapture log;
  EXPECT_FALSE(s->SetString("board", big));
  EXPECT_FALSE(s->SetString("board", big));
  EXPECT_FALSE(s->SetString("hand", big));
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Text();  // one line for the episode, not per key
  EXPECT_TRUE(log.Contains("\"board\""));
  EXPECT_TRUE(log.Contains("full")) << log.Text();  // the real cause
  EXPECT_FALSE(s->Problem().empty());
  EXPECT_EQ(s->GetString("board"), big);  // play goes on with what was saved last
  EXPECT_EQ(s->GetString("hand"), big);

  // Room again: the next write lands, and everything held is written with it.
  s->LimitPagesForTesting(100000);
  EXPECT_TRUE(s->SetInt("level", 6));
  EXPECT_TRUE(s->Problem().empty());
  // Values held in memory die with the store, so reopening shows that board and hand really
  // reached the file along with level.
  s.reset();
  auto reopened = StoredSettings::Open(dir.Path());
  EXPECT_EQ(reopened->GetString("board"), big);
  EXPECT_EQ(reopened->GetString("hand"), big);
  EXPECT_EQ(reopened->GetInt("level"), 6);

  // A later failure is a new episode, worth a new line.
  reopened->LimitPagesForTesting(4);
  EXPECT_FALSE(reopened->SetString("board", big + big));
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_EQ(reopened->CheckIntegrity(), "ok");
}

TEST(StoredSettingsTest, ASaveOnAFullDiskIsShownReadOnlyNeverReplaced) {
  tilestack::testing::TinyDisk disk;
  if (!disk.Mounted()) {
    GTEST_SKIP() << "mounting a small file system needs root";
  }
  const auto dir = disk / "data";
  {
    auto s = StoredSettings::Open(dir);
    ASSERT_TRUE(s->SetInt("KM_CurrentLevel", 5));
    ASSERT_TRUE(s->SetString("KM_BoardTrie", "{\"width\":6}"));
  }
  disk.Fill();
  LogCapture log;
  auto s = StoredSettings::Open(dir);
  EXPECT_EQ(s->Report().status, StoredSettings::OpenStatus::ReadOnly) << s->Report().error;
  EXPECT_EQ(s->GetInt("KM_CurrentLevel"), 5);
  EXPECT_EQ(s->GetString("KM_BoardTrie"), "{\"width\":6}");
  EXPECT_NE(s->Problem().find("can only be read"), std::string::npos) << s->Problem();
  EXPECT_FALSE(s->Report().error.find("rollback") != std::string::npos) << s->Report().error;
  // The session plays on: a win is read back, the file keeps the level-5 game.
  EXPECT_FALSE(s->SetInt("KM_CurrentLevel", 6));
  EXPECT_FALSE(s->SetString("KM_HandData", "[]"));
  EXPECT_EQ(s->GetInt("KM_CurrentLevel"), 6);
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Text();
  s.reset();
  std::filesystem::remove(disk / "filler");
  EXPECT_EQ(StoredSettings::Open(dir)->GetInt("KM_CurrentLevel"), 5);
}

TEST(StoredSettingsTest, AFreshSaveOnAFullDiskNamesTheRealCause) {
  tilestack::testing::TinyDisk disk;
  if (!disk.Mounted()) {
    GTEST_SKIP() << "mounting a small file system needs root";
  }
  std::filesystem::create_directory(disk / "data");
  disk.Fill();
  LogCapture log;
  auto s = StoredSettings::Open(disk / "data");
  EXPECT_NE(s->Report().status, StoredSettings::OpenStatus::Ok);
  EXPECT_EQ(s->Report().error.find("no transaction is active"), std::string::npos) << s->Report().error;
  EXPECT_FALSE(s->SetInt("k", 1));
  EXPECT_EQ(s->GetInt("k"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Text();
}

TEST(StoredSettingsTest, WriteAllIsAllOrNothing) {
  auto s = StoredSettings::OpenInMemory();
  ASSERT_TRUE(s->SetInt("kept", 1));
  LogCapture log;
  // The good entry comes first and the call asks to replace everything, so neither the insert of
  // "a" nor the removal of "kept" may show once the NaN is refused.
  EXPECT_FALSE(s->WriteAll({StoredEntry::Int("a", 1), StoredEntry::Float("bad", std::nan(""))}, true));
  EXPECT_FALSE(s->HasKey("a"));
  EXPECT_EQ(s->GetInt("kept"), 1);

  EXPECT_TRUE(s->WriteAll({StoredEntry::Int("a", 1), StoredEntry::String("b", "x")}, true));
  EXPECT_FALSE(s->HasKey("kept"));
  EXPECT_EQ(s->All(), (std::vector<StoredEntry>{StoredEntry::Int("a", 1), StoredEntry::String("b", "x")}));
}

TEST(StoredSettingsTest, WriteAheadLogIsCopiedBackOffThreadAndStaysBounded) {
  ScratchDir dir;
  const std::string record(4000, 'r');  // about a page per write
  const std::filesystem::path wal = dir.Path() / (std::string(StoredSettings::FILE_NAME) + "-wal");
  uintmax_t largest = 0;
  {
    auto s = StoredSettings::Open(dir.Path());
    // A burst of ten times the checkpoint mark, faster than any player saves.
    for (int i = 0; i < 10 * StoredSettings::CHECKPOINT_PAGES; ++i) {
      // Fifty keys are rewritten in turn, so the database itself stays small while each write adds
      // to the log. The number at the end makes each value new.
      ASSERT_TRUE(s->SetString("k" + std::to_string(i % 50), record + std::to_string(i)));
      if (i % 500 == 0) largest = std::max(largest, std::filesystem::file_size(wal));
    }
    // SQLite deletes the -wal file when the last connection closes cleanly, so its size has to be
    // taken while the store is open.
    largest = std::max(largest, std::filesystem::file_size(wal));
    EXPECT_GT(s->BackgroundCheckpoints(), 0);
    // i % 50 picks the key, so in the last round k0 is written at total - 50 and k49 at total - 1.
    // This holds as long as the total is a multiple of 50, that is, CHECKPOINT_PAGES a multiple of
    // 5.
    EXPECT_EQ(s->GetString("k49"), record + std::to_string(10 * StoredSettings::CHECKPOINT_PAGES - 1));
  }
  // Without checkpoints the log would hold every write (over 40 MB); it is started over instead.
  EXPECT_LT(largest, uintmax_t{6} * StoredSettings::CHECKPOINT_PAGES * 4096);
  auto s = StoredSettings::Open(dir.Path());
  EXPECT_EQ(s->CheckIntegrity(), "ok");
  EXPECT_EQ(s->GetString("k0"), record + std::to_string(10 * StoredSettings::CHECKPOINT_PAGES - 50));
}

TEST(DataDirLockTest, SecondHolderIsRefusedWithTheOwnersPidUntilReleased) {
  ScratchDir dir;
  DataDirLock first = DataDirLock::Acquire(dir.Path());
  ASSERT_TRUE(first.Held()) << first.Message();

  // Both holders live in this process, so the pid reported is the test's own. A lock owned by the
  // whole process, as POSIX fcntl record locks are, would let the second one in.
  DataDirLock second = DataDirLock::Acquire(dir.Path());
  EXPECT_FALSE(second.Held());
  EXPECT_EQ(second.OwnerPid(), getpid());
  EXPECT_NE(second.Message().find("already using the data directory"), std::string::npos);
  EXPECT_NE(second.Message().find(std::to_string(getpid())), std::string::npos);

  first.Release();
  EXPECT_TRUE(DataDirLock::Acquire(dir.Path()).Held());
}

// a and b are distinct directories, so a lock on the directory alone would let both in. The save
// that the links resolve to has to be locked as well.
TEST(DataDirLockTest, TwoDirectoriesLinkedToOneSaveAreOneSave) {
  ScratchDir real, a, b, other;
  { StoredSettings::Open(real.Path())->SetInt("KM_CurrentLevel", 3); }
  const auto save = real / StoredSettings::FILE_NAME;
  std::filesystem::create_symlink(save, a / StoredSettings::FILE_NAME);
  std::filesystem::create_symlink(save, b / StoredSettings::FILE_NAME);

  DataDirLock first = DataDirLock::Acquire(a.Path());
  ASSERT_TRUE(first.Held()) << first.Message();
  EXPECT_EQ(StoredSettings::Open(a.Path())->GetInt("KM_CurrentLevel"), 3);  // a link to a save is fine
  DataDirLock second = DataDirLock::Acquire(b.Path());
  EXPECT_FALSE(second.Held());
  EXPECT_NE(second.Message().find("already using the save " + std::filesystem::canonical(save).string()),
            std::string::npos)
      << second.Message();
  EXPECT_TRUE(DataDirLock::Acquire(other.Path()).Held());  // an unrelated save is not held
  first.Release();
  EXPECT_TRUE(DataDirLock::Acquire(b.Path()).Held());
}

TEST(StoredSettingsTest, OnlyARegularFileIsOpenedAsTheSave) {
  ScratchDir dir, elsewhere;
  const auto save = dir / StoredSettings::FILE_NAME;
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a link to a device", [&] { std::filesystem::create_symlink("/dev/null", save); }},
      {"a link to nothing", [&] { std::filesystem::create_symlink(elsewhere / "missing.sqlite3", save); }},
      {"a directory", [&] { std::filesystem::create_directory(save); }},
      {"a pipe", [&] { mkfifo(save.c_str(), 0600); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes a link itself and not its target, so /dev/null is left alone, and each case starts
    // with no save in place.
    std::filesystem::remove_all(save);
    c.make();
    LogCapture log;
    // Opening a pipe can block until its other end is opened, so the kind of file has to be known
    // before the save is opened.
    auto s = StoredSettings::Open(dir.Path());
    EXPECT_EQ(s->Report().status, StoredSettings::OpenStatus::Unavailable);
    EXPECT_FALSE(s->SetInt("k", 1));
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Text();
    // Nothing is made beside the link's target, nor beside the link.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
    EXPECT_FALSE(std::filesystem::exists("/dev/null-journal"));
    EXPECT_FALSE(std::filesystem::exists(dir / "save.sqlite3-wal"));
  }
}

}  // namespace
}  // namespace engine
