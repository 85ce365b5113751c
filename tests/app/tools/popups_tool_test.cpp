#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/tools/PopupsTool.h"
#include "engine/Assets.h"
#include "engine/support/ScratchDir.h"

namespace tilestack {
namespace {

struct Result {
  int status;
  std::string out, err;
};

Result Check(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunPopupsTool(args, out, err);
  return {status, out.str(), err.str()};
}

// The temporary stream closes at the end of the statement, so the text is on disk before the tool
// reads it.
void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }

}  // namespace

TEST(PopupsTool, CheckExitsOneNamingFileAndPointerOfEachError) {
  testing::ScratchDir dir;
  // The game's own popups, so only what is written below is wrong.
  int shipped = 0;
  for (const auto& e : std::filesystem::directory_iterator(engine::Assets::PathOf("popups"))) {
    std::filesystem::copy_file(e.path(), dir.Path() / e.path().filename());
    ++shipped;
  }
  Write(dir.Path() / "Good.json", R"({"Title": "Hi", "Buttons": [{"ButtonText": "Ok"}]})");
  Write(dir.Path() / "Bad.json", R"({"Title": 1, "Buttons": [{"GoToNewPopup": true, "NewPopup": "Missing"}]})");
  const Result r = Check({"check", dir.Path().string()});
  EXPECT_EQ(r.status, 1);
  const std::string bad = (dir.Path() / "Bad.json").string();
  EXPECT_NE(r.err.find(bad + ": /Title: expected text"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(bad + ": /Buttons/0/NewPopup: no popup named \"Missing\""), std::string::npos) << r.err;
  EXPECT_NE(r.out.find(std::to_string(shipped + 2) + " popups read"), std::string::npos) << r.out;

  std::filesystem::remove(dir.Path() / "Bad.json");
  EXPECT_EQ(Check({"check", dir.Path().string()}).status, 0);
  EXPECT_EQ(Check({"check"}).status, 0);  // the shipped popups
  EXPECT_EQ(Check({"check", (dir.Path() / "none").string()}).status, 1);

  // Without the terms notice the game shows no terms and never starts ads; without the rules it
  // offers a sheet it cannot show: the check says so for each popup the game needs.
  for (const char* needed : {"TermsAndPrivacy", "HowToPlay"}) {
    const std::filesystem::path file = dir.Path() / (std::string(needed) + ".json");
    const std::filesystem::path kept = dir.Path() / "kept.bak";
    std::filesystem::rename(file, kept);
    const Result missing = Check({"check", dir.Path().string()});
    EXPECT_EQ(missing.status, 1) << needed;
    EXPECT_NE(missing.err.find(file.string() + ": missing"), std::string::npos) << missing.err;
    EXPECT_NE(missing.out.find("1 error"), std::string::npos) << missing.out;
    std::filesystem::rename(kept, file);
  }
}

TEST(PopupsTool, CheckWarnsOfAPopupNoButtonCanClose) {
  testing::ScratchDir dir;
  Write(dir.Path() / "Stuck.json", R"({"Title": "Hi", "Buttons": []})");
  Write(dir.Path() / "Fine.json", R"({"Title": "Hi", "Buttons": [{"ButtonText": "Ok"}]})");
  const Result r = Check({"check", dir.Path().string()});
  EXPECT_NE(r.err.find((dir.Path() / "Stuck.json").string() + ": /Buttons: warning: no button closes this popup"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Fine.json"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("1 warning"), std::string::npos) << r.out;
}

TEST(PopupsTool, BadCommandLinesPrintUsageAndReturnTwo) {
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"list"}, {"check", "a", "b"}, {"check", "--x"}}) {
    const Result r = Check(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("(see tilestack popups --help)\n"), std::string::npos);
  }
}

}  // namespace tilestack
