#include "app/tools/SaveTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "engine/storage/DataDirLock.h"
#include "engine/storage/StoredSettings.h"
#include "engine/support/ScratchDir.h"

namespace tilestack {
namespace {

using engine::StoredEntry;
using engine::StoredSettings;
using testing::ScratchDir;

struct Result {
  int status;
  std::string out, err;
};

// GoogleTest builds a new fixture for each test, so every test has its own _dir, while the runs
// within one test share it and build on each other's results.
class SaveToolTest : public ::testing::Test {
 protected:
  Result Run(std::vector<std::string> args, const std::filesystem::path& dir) {
    std::ostringstream out, err;
    const int status = SaveTool::Run(args, dir.string(), out, err);
    return {status, out.str(), err.str()};
  }
  Result Run(std::vector<std::string> args) { return Run(std::move(args), _dir.Path()); }
  // Opens the directory anew on each call, so tests compare what a command left there.
  std::vector<StoredEntry> Entries(const std::filesystem::path& dir) { return StoredSettings::Open(dir)->All(); }
  ScratchDir _dir;
};

TEST_F(SaveToolTest, UsageErrorsPrintUsageAndReturnTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"frobnicate"}, {"get"}, {"get", "a", "b"}, {"set", "KM_New", "1"},  // a new key needs --type
      {"set", "k", "1", "--type", "colour"}, {"set", "k", "1", "--type"}, {"import"}, {"list", "--all"},
  };
  for (const auto& args : cases) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
    EXPECT_NE(r.err.find("(see tilestack save --help)\n"), std::string::npos) << r.err;
  }
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"set", "-h"}}) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: tilestack save"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(_dir / StoredSettings::FILE_NAME));
}

// Only int, bool, float and string map onto a stored kind directly, with bool kept as the int 1 or
// 0. The wider types are stored as normalised text: "+9000000000" exceeds 32 bits and loses its
// plus sign, "0,1" gets a decimal point, "1.50" drops its last zero, and JSON loses its spaces but
// keeps "z" before "a".
TEST_F(SaveToolTest, SetWritesTheFormTheGameReadsForEachType) {
  const struct {
    const char* type;
    const char* value;
    StoredEntry stored;
  } cases[] = {
      {"int", "-12", StoredEntry::Int("k", -12)},
      {"bool", "true", StoredEntry::Int("k", 1)},
      {"bool", "0", StoredEntry::Int("k", 0)},
      {"float", "0.5", StoredEntry::Float("k", 0.5)},
      {"string", "a b", StoredEntry::String("k", "a b")},
      {"long", "+9000000000", StoredEntry::String("k", "9000000000")},
      {"double", "0,1", StoredEntry::String("k", "0.1")},
      {"decimal", "1.50", StoredEntry::String("k", "1.5")},
      {"json", R"({ "z": 1, "a": [true] })", StoredEntry::String("k", R"({"z":1,"a":[true]})")},
  };
  // Every case writes the same key, so the loop also shows that --type may change the kind of an
  // existing entry.
  for (const auto& c : cases) {
    const Result r = Run({"set", "k", c.value, "--type", c.type});
    ASSERT_EQ(r.status, 0) << c.type << ": " << r.err;
    EXPECT_EQ(StoredSettings::Open(_dir.Path())->Get("k"), c.stored) << c.type;
  }
  // Without --type an existing key keeps its kind.
  ASSERT_EQ(Run({"set", "k", "7", "--type", "int"}).status, 0);
  // The key must exist by now: the usage test shows that a new key without --type is an error.
  EXPECT_EQ(Run({"set", "k", "8"}).status, 0);
  EXPECT_EQ(Run({"get", "k"}).out, "8\n");
}

TEST_F(SaveToolTest, ValuesThatDoNotFitTheirTypeAreRefusedAndNothingChanges) {
  ASSERT_EQ(Run({"set", "k", "1", "--type", "int"}).status, 0);
  // The numeric limits matter here: 3000000000 is above the int maximum of 2147483647, 1e39 is
  // above the largest float (about 3.4e38), and 1e-50 is below the smallest one (about 1.4e-45),
  // so it would silently become 0.
  for (const auto& [type, value] : std::vector<std::pair<std::string, std::string>>{
           {"int", "12x"}, {"int", "3000000000"}, {"bool", "yes"}, {"float", "NaN"}, {"long", "1.5"},
           {"double", "abc"}, {"json", "{\"a\":"}, {"float", "1e39"}, {"float", "-1e39"}, {"float", "1e-50"}}) {
    const Result r = Run({"set", "k", value, "--type", type});
    EXPECT_EQ(r.status, 1) << type << " " << value;
    EXPECT_NE(r.err.find("not saved"), std::string::npos);
  }
  // The int seeded at the start has survived every refusal.
  EXPECT_EQ(Run({"get", "k"}).out, "1\n");
}

TEST_F(SaveToolTest, SetRefusesAKeyThatWouldBreakTheBackup) {
  for (const std::string& key : {std::string("key \xFF"), std::string(), std::string(100 * 1024, 'k'),
                                 std::string("two\nlines"), std::string("tab\there")}) {
    const Result r = Run({"set", key, "1", "--type", "int"});
    EXPECT_EQ(r.status, 1) << key.substr(0, 20);
    EXPECT_NE(r.err.find("not saved: the key"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(Entries(_dir.Path()).empty());
  EXPECT_EQ(Run({"set", std::string(SaveTool::MAX_KEY_BYTES, 'k'), "1", "--type", "int"}).status, 0);
}

TEST_F(SaveToolTest, ListAndGetShowEntriesWithoutChangingTheSave) {
  {
    // The inner block ends this store's lifetime before the tool opens the same directory.
    auto s = StoredSettings::Open(_dir.Path());
    s->SetInt("KM_CurrentLevel", 12);
    s->SetString("KM_BoardTrie", "{\"a\":\"b\"}\n");
    s->SetFloat("volume", 0.25);
  }
  const Result list = Run({"list"});
  EXPECT_EQ(list.status, 0);
  // The list is ordered by key, not by insertion, and strings are quoted and escaped so that each
  // entry stays on one line.
  EXPECT_EQ(list.out,
            "KM_BoardTrie\tstring\t\"{\\\"a\\\":\\\"b\\\"}\\n\"\n"
            "KM_CurrentLevel\tint\t12\n"
            "volume\tfloat\t0.25\n");
  // Unlike list, get prints the raw value and adds a newline. The stored text already ends in one,
  // hence two.
  EXPECT_EQ(Run({"get", "KM_BoardTrie"}).out, "{\"a\":\"b\"}\n\n");
  const Result missing = Run({"get", "nope"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("\"nope\""), std::string::npos);

  // A damaged save is reported by the reading commands and left exactly where it is.
  ScratchDir broken;
  ScratchDir::Write(broken / StoredSettings::FILE_NAME, "garbage garbage garbage");
  EXPECT_EQ(Run({"list"}, broken.Path()).status, 1);
  EXPECT_EQ(ScratchDir::Read(broken / StoredSettings::FILE_NAME), "garbage garbage garbage");
}

TEST_F(SaveToolTest, ExportThenImportReproducesTheSave) {
  {
    auto s = StoredSettings::Open(_dir.Path());
    s->SetInt("i", -2147483648);
    s->SetFloat("f", 0.1);
    s->SetFloat("inf", -std::numeric_limits<double>::infinity());
    s->SetString("s", "caf\xC3\xA9\n\"quoted\"");
    s->SetString("bytes", std::string("not \xFF\xFE text\0!", 12));  // not UTF-8: kept byte for byte
  }
  const auto backup = _dir / "backup.json";
  ASSERT_EQ(Run({"export", backup.string()}).status, 0);
  {
    // Keys only a hand edit or an older tool makes: every one is backed up and comes back.
    ScratchDir odd;
    {
      auto s = StoredSettings::Open(odd.Path());
      for (const std::string& key : {std::string("key \xFF"), std::string(), std::string(100 * 1024, 'k'),
                                     std::string("two\nlines")}) {
        s->SetInt(key, 1);
      }
    }
    const auto b = odd / "b.json";
    const Result exported = Run({"export", b.string()}, odd.Path());
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(ScratchDir::Read(b).find("\"key_hex\": \"6b657920ff\""), std::string::npos);
    ScratchDir back;
    ASSERT_EQ(Run({"import", b.string()}, back.Path()).status, 0);
    EXPECT_EQ(Entries(back.Path()), Entries(odd.Path()));
  }

  ScratchDir other;
  { StoredSettings::Open(other.Path())->SetInt("stale", 1); }
  const Result merged = Run({"import", backup.string()}, other.Path());
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(Entries(other.Path()).size(), 6u);  // merged beside "stale"
  ASSERT_EQ(Run({"import", backup.string(), "--replace"}, other.Path()).status, 0);
  EXPECT_EQ(Entries(other.Path()), Entries(_dir.Path()));
}

TEST_F(SaveToolTest, ImportChecksEveryEntryBeforeWritingAny) {
  { StoredSettings::Open(_dir.Path())->SetInt("kept", 1); }
  const auto file = _dir / "edit.json";
  // Only the first entry is acceptable by itself. 4294967296 is 2 to the power 32, too big for an
  // int, and "abc" has an odd number of hex digits. The last entry has no key, so it can only be
  // named by its position, which counts from 0: entry 8.
  ScratchDir::Write(file, R"({"format":"tilestack-save","version":1,"entries":[
      {"key":"KM_CurrentLevel","type":"int","value":40},
      {"key":"too-big","type":"int","value":4294967296},
      {"key":"KM_CurrentLevel","type":"int","value":41},
      {"key":"f","type":"float","value":"fast"},
      {"key":"s","type":"string","value":5},
      {"key":"t","type":"blob","value":""},
      {"key":"huge","type":"float","value":1e39},
      {"key":"hex","type":"string","value_hex":"abc"},
      {"type":"int","value":1}]})");
  const Result r = Run({"import", file.string(), "--replace"});
  EXPECT_EQ(r.status, 1);
  // All the faults must appear in one run, so the import may not stop at the first.
  for (const char* named : {"too-big", "appears twice", "\"f\"", "\"s\"", "\"t\"", "\"huge\"", "\"hex\"", "entry 8",
                            "nothing imported"}) {
    EXPECT_NE(r.err.find(named), std::string::npos) << named << " in:\n" << r.err;
  }
  // Even with --replace, the old entry stays, because clearing comes only after every check has
  // passed.
  EXPECT_EQ(Entries(_dir.Path()), std::vector<StoredEntry>{StoredEntry::Int("kept", 1)});

  // Valid JSON, but an array where an object is expected.
  ScratchDir::Write(file, "[1, 2]");
  EXPECT_EQ(Run({"import", file.string()}).status, 1);
}

TEST_F(SaveToolTest, ImportRefusesADocumentWithMembersOfTheWrongTypeOrDepth) {
  { StoredSettings::Open(_dir.Path())->SetInt("kept", 1); }
  // Balanced brackets, so that only the depth can be at fault.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const auto file = _dir / "edit.json";
  // The version must be the integer 1: the text "1", the fraction form 1.0 and a missing member
  // are all refused. The deep value is tried both as the version and inside an entry.
  const struct {
    std::string document;
    const char* named;
  } cases[] = {
      {R"({"format":1,"version":1,"entries":[]})", "not a tilestack-save document"},
      {R"({"format":"tilestack-save","version":"1","entries":[]})", "unsupported version \"1\""},
      {R"({"format":"tilestack-save","version":1.0,"entries":[]})", "unsupported version"},
      {R"({"format":"tilestack-save","entries":[]})", "unsupported version"},
      {R"({"format":"tilestack-save","version":1,"entries":{"key":"k"}})", "not a tilestack-save document"},
      {R"({"format":"tilestack-save","version":)" + deep + R"(,"entries":[]})", "deeper than"},
      {R"({"format":"tilestack-save","version":1,"entries":[{"key":"k","type":"string","value":)" + deep + "}]}",
       "deeper than"},
  };
  for (const auto& c : cases) {
    // The trace and the message are cut short because the deep documents run to 200,000
    // characters.
    SCOPED_TRACE(c.document.substr(0, 60));
    ScratchDir::Write(file, c.document);
    const Result r = Run({"import", file.string(), "--replace"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err.substr(0, 200);
    EXPECT_EQ(Entries(_dir.Path()), std::vector<StoredEntry>{StoredEntry::Int("kept", 1)});
  }
  // JSON given on the command line has a depth limit too.
  const Result set = Run({"set", "j", std::string(60000, '[') + std::string(60000, ']'), "--type", "json"});
  EXPECT_EQ(set.status, 1);
  EXPECT_NE(set.err.find("deeper than"), std::string::npos) << set.err;
}

TEST_F(SaveToolTest, WritingCommandsRefuseWhileTheGameHoldsTheDirectory) {
  { StoredSettings::Open(_dir.Path())->SetInt("KM_CurrentLevel", 3); }
  // Holds the lock until the test ends, standing in for a running game.
  engine::DataDirLock game = engine::DataDirLock::Acquire(_dir.Path());
  ASSERT_TRUE(game.Held());
  const Result set = Run({"set", "KM_CurrentLevel", "99", "--type", "int"});
  EXPECT_EQ(set.status, 1);
  EXPECT_NE(set.err.find("already using the data directory"), std::string::npos);
  EXPECT_EQ(Run({"get", "KM_CurrentLevel"}).out, "3\n");  // reading is fine while the game runs
}

}  // namespace
}  // namespace tilestack
