#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "sdk/helpers/KeywordExpression.h"
#include "sdk/helpers/QIVAdFillHelper.h"
#include "sdk/helpers/QIVUtilities.h"
#include "tests/sdk/support/SdkFixture.h"

using QIV::Helpers::KeywordExpression;
using QIV::Helpers::QIVAnalytics;
using QIV::Helpers::QIVUtilities;

namespace {

const std::vector<std::string> LOCAL = {"cDsiGT7:YES", "isOrg:NO", "afMS:ad-net", "endKW:YES", "qivG:3"};

struct Case {
  const char* disjunction;
  bool holds;
};

TEST(KeywordGrammar, ADisjunctionHoldsExactlyAsTheGrammarReadsIt) {
  const Case cases[] = {
      {"cDsiGT7:YES AND -isOrg:YES", true},
      {"isOrg:YES OR endKW:YES", true},             // the second conjunction always holds
      {"-endKW:YES", false},
      {"endKW:YES", true},
      {"endKW:YES ", false},                         // a trailing space never matches
      {"cDsiGT7:YES  AND endKW:YES", false},         // doubled space: the term is "cDsiGT7:YES "
      {"isOrg:YES  OR endKW:YES", true},             // "isOrg:YES " fails, the next one holds
      {"endkw:yes", false},                          // case counts
      {"endKW:YES and qivG:3", false},               // lower-case operators are not operators
      {"endKW:YES or isOrg:YES", false},
      {"-", true},                                   // "-K" holds for any K that is not a local keyword:
      {"--isOrg:YES", true},                         // "-isOrg:YES" is none,
      {"--endKW:YES", true},                         // nor "-endKW:YES",
      {"-endKW", true},                              // nor a name without its value,
      {"-endKW:YES ", true},                         // nor one with a trailing blank
      {"--key", true},
      {"", false},                                   // an empty piece is no keyword
      {" OR endKW:YES", true},                       // an empty conjunction fails, the next holds
      {"endKW:YES AND ", false},                     // an empty term fails the conjunction
      {"endKW:YES OR ", true},
      {"- OR isOrg:YES", true},
      {"afMS:ad-net", true},                         // a dash inside a value is part of it
      {"-afMS:ad-net", false},
      {"-afMS:other-net AND qivG:3", true},
      {"qivG:3 AND -qivG:3 OR -isOrg:YES AND qivG:3", true},  // AND binds tighter than OR
      {"qivG:3 AND isOrg:YES OR -endKW:YES", false},
      {"(qivG:3)", false},                           // no grouping
  };
  const KeywordExpression::Local local(LOCAL);
  for (const Case& c : cases) {
    EXPECT_EQ(KeywordExpression::DisjunctionHolds(c.disjunction, local), c.holds) << '"' << c.disjunction << '"';
    // The list form (already split on " OR ") answers the same.
    EXPECT_EQ(KeywordExpression::AnyHolds(KeywordExpression::Split(c.disjunction, " OR "), local), c.holds)
        << '"' << c.disjunction << '"';
  }
  EXPECT_FALSE(KeywordExpression::AnyHolds({}, local));  // an empty list is false
}

TEST(KeywordGrammar, RequestsSplitOnTheFirstTwoSeparatorsAndNeedOne) {
  auto r = KeywordExpression::ParseRequest("ad-1<||>endKW:YES<||>ignored");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->adId, "ad-1");
  EXPECT_EQ(r->disjunction, "endKW:YES");
  r = KeywordExpression::ParseRequest("<||>");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->adId, "");
  EXPECT_EQ(r->disjunction, "");
  EXPECT_FALSE(KeywordExpression::ParseRequest("ad-1 endKW:YES"));  // no separator: no request
  EXPECT_FALSE(KeywordExpression::ParseRequest("a<||>" + std::string(KeywordExpression::MAX_TEXT, 'x')));
}

class Keywords : public tilestack::testing::SdkFixture {};

TEST_F(Keywords, TheLocalListDescribesTheInstallAndEndsWithTheEndMarker) {
  QIVAnalytics& a = QIVAnalytics::Shared();
  a.Data.installTimestamp = NOON - 8 * DAY;
  a.Data.cDaysActive = 2;
  a.Data.qivGroup = 6;
  a.Data.qivGroupSub4 = 5;
  QIV::Saving::QIVSave::SaveString("AF_Attr-mediaSource", "some-network");
  const std::vector<std::string> kw = QIVUtilities::GetKeywords();
  ASSERT_EQ(kw.size(), 34u);
  EXPECT_EQ(kw.back(), "endKW:YES");
  EXPECT_EQ(kw[kw.size() - 6], "cFill3First:-1");  // no ad fill data yet
  EXPECT_EQ(kw[kw.size() - 2], "cFillLt:-1");
  for (const char* want : {"afMS:some-network", "isOrg:NO", "qivG:6", "qivGGT5:YES", "qivGS4GT5:NO", "cDsiGT7:YES",
                           "cDsiGT30:NO", "cDaGT1:YES", "cDaGT7:NO", "isDevMode:NO", "QIVSDKVersion:2.1.1"}) {
    EXPECT_NE(std::find(kw.begin(), kw.end(), want), kw.end()) << want;
  }
  for (const std::string& k : kw) EXPECT_EQ(k.find(' '), std::string::npos) << k;

  // A non-organic install more than 7 days old.
  EXPECT_TRUE(QIVUtilities::RemoteKeywordsApply({"cDsiGT7:YES AND -isOrg:YES"}));
  QIV::Saving::QIVSave::SaveString("AF_Attr-mediaSource", "Organic");
  EXPECT_FALSE(QIVUtilities::RemoteKeywordsApply({"cDsiGT7:YES AND -isOrg:YES"}));
  EXPECT_TRUE(QIVUtilities::RemoteKeywordsApply({"cDsiGT7:YES AND -isOrg:YES", "endKW:YES"}));

  // Three games with 1, 0 and 2 ads: ten times the shows per game.
  for (const int ads : {1, 0, 2}) {
    QIV::Helpers::QIVAdFillHelper::OnGameStartWhileAdGateSatisfied();
    for (int i = 0; i < ads; ++i) QIV::Helpers::QIVAdFillHelper::OnAdFill();
  }
  EXPECT_TRUE(QIVUtilities::RemoteKeywordsApply({"cFill3First:10 AND cFill3Last:10 AND cFill20First:-1"}));
}

// Hooks adding ten keywords, so the list holds 44.
class TenKeywords : public QIV::Helpers::QIVUniquesBridge {
 public:
  std::vector<std::string> GetUniqueKeywords() override {
    std::vector<std::string> out;
    for (int i = 0; i < 10; ++i) out.push_back("game" + std::to_string(i) + ":YES");
    return out;
  }
};

TEST_F(Keywords, FortyFourKeywordsLogAsTwoBatchesOfTwentyTwoAndAnEmptyOne) {
  TenKeywords hooks;
  QIV::Helpers::QIVUniquesBridge::Init(&hooks);
  QIV::Helpers::QIVDebug::SetShowDebugLogs(true);
  ASSERT_EQ(QIVUtilities::GetKeywords().size(), 44u);
  engine::LogCapture log;
  QIVUtilities::LogLocalKeywords();
  const std::string& t = log.Text();
  int batches = 0;
  for (size_t at = t.find("local Keywords: "); at != std::string::npos; at = t.find("local Keywords: ", at + 1)) ++batches;
  EXPECT_EQ(batches, 3);
  EXPECT_NE(t.find("local Keywords: []"), std::string::npos);
  EXPECT_NE(t.find("  \"game0:YES\""), std::string::npos);  // indented JSON
  QIV::Helpers::QIVUniquesBridge::Reset();
}

TEST_F(Keywords, AKeywordCheckPastTheLimitAnswersFalseWithAWarning) {
  engine::LogCapture log;
  EXPECT_FALSE(QIVUtilities::RemoteKeywordsApply({std::string(64 * 1024, 'x'), "endKW:YES"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

}  // namespace
