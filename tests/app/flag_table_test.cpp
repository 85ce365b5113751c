#include "app/FlagTable.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "app/Options.h"
#include "app/Tools.h"

namespace tilestack {
namespace {

FlagTable Sample() {
  FlagTable t("tilestack sample");
  t.Value("--level", "N", "a level", flagcheck::Integer(0, 99));
  t.Switch("--stats", "a switch");
  Flag size = MakeFlag("--window", "WxH", "optional size");
  size.valueOptional = true;
  size.check = [](const std::string& v) { return v.find('x') != std::string::npos ? "" : "wants WxH"; };
  t.Add(size);
  Flag follow = MakeFlag("--follow", "", "with a short name");
  follow.shortName = 'f';
  t.Add(follow);
  Flag message = MakeFlag("--message", "TEXT", "repeats");
  message.repeats = true;
  t.Add(message);
  return t;
}

TEST(FlagTable, ParsesTheWayGnuToolsDo) {
  using Outcome = FlagTable::Parsed::Outcome;
  const struct {
    std::vector<std::string> args;
    Outcome outcome;
    std::string level, error;
    std::vector<std::string> words;
  } cases[] = {
      {{"--level", "3"}, Outcome::Ok, "3", "", {}},
      {{"--level=3"}, Outcome::Ok, "3", "", {}},
      {{"--level=3", "--level", "4"}, Outcome::Ok, "4", "", {}},  // the last one counts
      {{"--level"}, Outcome::Error, "", "--level needs N", {}},
      {{"--level", "x"}, Outcome::Error, "", "--level wants a whole number from 0 to 99, not \"x\"", {}},
      // A line break in the value stays on the one error line.
      {{"--level", "1\r\n2"}, Outcome::Error, "", "--level wants a whole number from 0 to 99, not \"1\\x0d\\x0a2\"", {}},
      {{"--level="}, Outcome::Error, "", "--level wants a whole number from 0 to 99", {}},
      {{"--stats=yes"}, Outcome::Error, "", "--stats takes no value", {}},
      {{"--bogus"}, Outcome::Error, "", "unknown flag --bogus", {}},
      {{"-x"}, Outcome::Error, "", "unknown flag -x", {}},
      {{"word", "--", "--level", "-h"}, Outcome::Ok, "", "", {"word", "--level", "-h"}},
      {{"-3", "-.5"}, Outcome::Ok, "", "", {"-3", "-.5"}},  // numbers are words
      {{"--bogus", "--help"}, Outcome::Help, "", "", {}},   // help wins over a mistake
      {{"-h"}, Outcome::Help, "", "", {}},
  };
  const FlagTable t = Sample();
  for (const auto& c : cases) {
    const FlagTable::Parsed p = t.Parse(c.args);
    EXPECT_EQ(p.outcome, c.outcome) << c.args[0];
    EXPECT_EQ(p.error, c.error) << c.args[0];
    EXPECT_EQ(p.Get("--level"), c.level) << c.args[0];
    EXPECT_EQ(p.words, c.words) << c.args[0];
  }
  // An optional value is taken only when it is one.
  FlagTable::Parsed p = t.Parse({"--window", "3x4", "--window", "stray"});
  EXPECT_EQ(p.Get("--window"), "");
  EXPECT_EQ(p.words, std::vector<std::string>{"stray"});
  p = t.Parse({"-f", "--message", "a", "--message=b"});
  EXPECT_TRUE(p.Has("--follow"));
  EXPECT_EQ(p.All("--message"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(t.ErrorLine("unknown flag --x"), "tilestack sample: unknown flag --x (see tilestack sample --help)\n");
}

std::vector<FlagTable> EveryTable() {
  std::vector<FlagTable> tables = {GameFlags()};
  for (const Tool& tool : Tools()) tables.push_back(tool.flags());
  return tables;
}

// The help is made from the table, but a row could still be hidden by a name given twice or a
// line past the terminal's edge; and each row must parse, and nothing else.
TEST(FlagTable, EveryCommandListsEachFlagOnceWithinEightyColumnsAndEachListedFlagParses) {
  const std::regex row("^  (-[a-z], )?(--[a-z][a-z-]*)( .*)?$");
  for (const FlagTable& t : EveryTable()) {
    const std::string help = t.Help();
    EXPECT_EQ(help.rfind("usage: " + t.Command() + " ", 0), 0u) << help;
    std::istringstream lines(help);
    std::string line;
    std::map<std::string, int> listed;
    bool inFlags = false;
    while (std::getline(lines, line)) {
      EXPECT_LE(line.size(), 80u) << t.Command() << ": " << line;
      if (line == "flags:") inFlags = true;
      std::smatch m;
      if (inFlags && std::regex_match(line, m, row)) ++listed[m[2]];
    }
    for (const auto& [name, count] : listed) {
      EXPECT_EQ(count, 1) << t.Command() << " lists " << name << " " << count << " times";
      EXPECT_TRUE(name == "--help" || t.Find(name)) << t.Command() << " lists " << name << " but does not parse it";
    }
    for (const Flag& f : t.Flags()) {
      EXPECT_EQ(listed.count(f.name), 1u) << t.Command() << " parses " << f.name << " but does not list it";
      const std::string sample = f.choices.empty() ? "1" : f.choices.front();
      const FlagTable::Parsed p = t.Parse({f.value.empty() ? f.name : f.name + "=" + sample});
      EXPECT_EQ(p.error.rfind("unknown flag", 0), std::string::npos) << t.Command() << " " << f.name;
      if (f.value.empty() || !f.choices.empty()) {
        EXPECT_EQ(p.outcome, FlagTable::Parsed::Outcome::Ok) << f.name << p.error;
      }
    }
    EXPECT_EQ(t.Parse({"--not-a-flag"}).error, "unknown flag --not-a-flag");
  }
}

}  // namespace
}  // namespace tilestack
