// The message catalogue: translations and plural forms read from .mo bytes, a damaged file read as
// no catalogue (English) with its reason, and the session's languages taken from the environment
// the way gettext takes them.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "engine/Catalogue.h"
#include "engine/Languages.h"
#include "engine/Translate.h"

namespace {

// The bytes msgfmt writes for these messages (little-endian, no hash table).
std::string Mo(const std::vector<std::pair<std::string, std::string>>& messages) {
  const uint32_t n = static_cast<uint32_t>(messages.size());
  std::string out(28 + 16 * n, '\0');
  auto put = [&out](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
  put(0, 0x950412de);
  put(8, n);
  put(12, 28);
  put(16, 28 + 8 * n);
  for (uint32_t i = 0; i < n; ++i) {
    for (uint32_t side = 0; side < 2; ++side) {
      const std::string& s = side == 0 ? messages[i].first : messages[i].second;
      put(28 + 8 * n * side + 8 * i, static_cast<uint32_t>(s.size()));
      put(28 + 8 * n * side + 8 * i + 4, static_cast<uint32_t>(out.size()));
      out += s;
      out.push_back('\0');
    }
  }
  return out;
}

std::string Header(const std::string& plural) {
  return "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + plural + "\n";
}

const std::string kOne("{0} match");
const std::string kKey = kOne + std::string(1, '\0') + "{0} matches";

TEST(Catalogue, TranslatesWhatItHasAndHandsBackTheRest) {
  engine::Catalogue c;
  ASSERT_TRUE(c.Parse(Mo({{"", Header("nplurals=2; plural=(n != 1);")}, {"Retry", "Neu versuchen"},
                          {"Untranslated", ""}})));
  EXPECT_STREQ(c.Find("Retry"), "Neu versuchen");
  EXPECT_STREQ(c.Find("Untranslated"), "Untranslated");
  EXPECT_STREQ(c.Find("Never seen"), "Never seen");
  EXPECT_EQ(c.Size(), 1u);
}

TEST(Catalogue, PicksThePluralFormItsRuleNames) {
  struct Case {
    const char* rule;
    std::string forms;
    std::map<int64_t, std::string> shown;
  };
  const std::string two = std::string("{0} Treffer") + '\0' + "{0} Treffer!";
  const std::string fr = std::string("{0} trio") + '\0' + "{0} trios";
  // Polish: one, few (2-4 but not 12-14), many.
  const std::string pl = std::string("{0} A") + '\0' + "{0} B" + '\0' + "{0} C";
  const std::vector<Case> cases = {
      {"nplurals=2; plural=(n != 1);", two, {{0, "0 Treffer!"}, {1, "1 Treffer"}, {2, "2 Treffer!"}}},
      {"nplurals=2; plural=(n > 1);", fr, {{0, "0 trio"}, {1, "1 trio"}, {2, "2 trios"}}},
      {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", pl,
       {{1, "1 A"}, {3, "3 B"}, {12, "12 C"}, {22, "22 B"}, {25, "25 C"}}},
      // A rule it cannot read gives the first form, never a crash or a form past the last.
      {"nplurals=2; plural=(n % 0);", two, {{5, "5 Treffer"}}},
      {"nplurals=2; plural=n ? 7 : 1;", two, {{5, "5 Treffer"}}},
      {"nplurals=2; plural=((n);", two, {{5, "5 Treffer"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    engine::Catalogue cat;
    ASSERT_TRUE(cat.Parse(Mo({{"", Header(c.rule)}, {kKey, c.forms}})));
    engine::Catalogue::SetActive(cat);
    for (const auto& [n, text] : c.shown) EXPECT_EQ(engine::trn("{0} match", "{0} matches", n), text) << n;
  }
  engine::Catalogue::SetActive({});
  EXPECT_EQ(engine::trn("{0} match", "{0} matches", 1), "1 match");
  EXPECT_EQ(engine::trn("{0} match", "{0} matches", 0), "0 matches");
}

TEST(Catalogue, ADamagedFileIsNoCatalogueWithItsReason) {
  const std::string good = Mo({{"Retry", "Neu versuchen"}});
  std::string badMagic = good;
  badMagic[0] = 'x';
  std::string tableOutside = good;
  const uint32_t far = 1u << 30;
  std::memcpy(&tableOutside[12], &far, 4);
  std::string textOutside = good;
  std::memcpy(&textOutside[28 + 4], &far, 4);
  std::string lengthPastEnd = good;
  const uint32_t huge = 0xfffffff0u;
  std::memcpy(&lengthPastEnd[28], &huge, 4);
  for (const auto& [what, bytes] : std::vector<std::pair<const char*, std::string>>{
           {"empty", ""}, {"short", good.substr(0, 20)}, {"magic", badMagic}, {"table", tableOutside},
           {"text", textOutside}, {"length", lengthPastEnd}, {"cut", good.substr(0, good.size() - 4)}}) {
    SCOPED_TRACE(what);
    engine::Catalogue c;
    std::string why;
    EXPECT_FALSE(c.Parse(bytes, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(c.Empty());
    EXPECT_STREQ(c.Find("Retry"), "Retry");
  }
}

TEST(Languages, FollowTheSessionLikeGettext) {
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<std::string> languages;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{{"LANG", "C.UTF-8"}}, {}},
      {{{"LANG", "de_DE.UTF-8"}}, {"de_DE", "de"}},
      {{{"LANG", "de_AT.UTF-8@euro"}}, {"de_AT", "de"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr_FR", "fr"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LC_ALL", "es_ES.UTF-8"}}, {"es_ES", "es"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "es:fr_CA"}}, {"es", "fr_CA", "fr"}},
      // LANGUAGE counts only under a locale that is not C, as with gettext: C.UTF-8 stays English.
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, {}},
      {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE.UTF-8"}}, {}},
      // A path in a language is no language.
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "../../x:de"}}, {"de"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> got = engine::Languages::FromEnvironment([&c](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    std::string shown;
    for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
    EXPECT_EQ(got, c.languages) << shown;
  }
}

}  // namespace
