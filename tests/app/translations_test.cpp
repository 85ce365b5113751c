// The shipped translations and the session's language, on the built program: every language
// translates every text of the message template and keeps its placeholders and markup; the game
// shows German under a German session, and a C session (or a language nobody ships) is byte for
// byte the English game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/support/Process.h"
#include "engine/Catalogue.h"

using testsupport::RunProgram;
using testsupport::TempDir;

namespace {

const std::filesystem::path kBuild = std::filesystem::path(TILESTACK_BINARY).parent_path().parent_path();
const char* const kLanguages[] = {"de", "fr", "es"};

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The template's messages, as the catalogue keys them (a plural as "one\0many").
std::set<std::string> TemplateKeys() {
  std::set<std::string> keys;
  std::istringstream lines(Read(kBuild / "po" / "tilestack.pot"));
  std::string line, id, plural, *last = nullptr;
  auto unquote = [](const std::string& q) {
    std::string out;
    for (size_t i = 1; i + 1 < q.size(); ++i) {
      if (q[i] == '\\' && i + 2 < q.size()) {
        const char c = q[++i];
        out.push_back(c == 'n' ? '\n' : c == 't' ? '\t' : c);
      } else {
        out.push_back(q[i]);
      }
    }
    return out;
  };
  auto close = [&] {
    if (!id.empty()) keys.insert(plural.empty() ? id : id + std::string(1, '\0') + plural);
    id.clear();
    plural.clear();
    last = nullptr;
  };
  while (std::getline(lines, line)) {
    if (line.rfind("msgid_plural ", 0) == 0) {
      plural = unquote(line.substr(13));
      last = &plural;
    } else if (line.rfind("msgid ", 0) == 0) {
      close();
      id = unquote(line.substr(6));
      last = &id;
    } else if (line.rfind("msgstr", 0) == 0) {
      last = nullptr;
    } else if (!line.empty() && line[0] == '"' && last) {
      *last += unquote(line);
    }
  }
  close();
  return keys;
}

// What a translation must carry over unchanged: {0}, the counters' %, popup tokens, line breaks
// and markup tags (the links' targets and colours among them).
std::multiset<std::string> Placeholders(const std::string& text) {
  static const std::regex token(R"(<[^>]*>|\{[0-9]+\}|%|@[A-Za-z_]+|\[n\]|\n)");
  std::multiset<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

TEST(Translations, EveryLanguageTranslatesEveryTextAndKeepsItsPlaceholders) {
  const std::set<std::string> keys = TemplateKeys();
  ASSERT_GT(keys.size(), 80u) << "the template holds the code's and the popups' texts";
  EXPECT_TRUE(keys.count("Tap to open")) << "a text of the code";
  EXPECT_TRUE(keys.count("Accept and continue")) << "a text of a popup asset";
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    engine::Catalogue c;
    ASSERT_TRUE(c.Load((kBuild / "share" / "locale" / language / "LC_MESSAGES" / "tilestack.mo").string()));
    for (const std::string& key : keys) {
      const auto it = c.Texts().find(key);
      if (it == c.Texts().end()) {
        ADD_FAILURE() << "untranslated: " << key;
        continue;
      }
      // Each plural form keeps the placeholders of the English text it stands for.
      const std::string english = key.substr(0, key.find('\0'));
      std::istringstream forms(it->second);
      for (std::string form; std::getline(forms, form, '\0');)
        EXPECT_EQ(Placeholders(form), Placeholders(english)) << key << " -> " << form;
    }
  }
}

// The first frame a new player sees at the phone's size: the terms notice over the board.
std::string Screenshot(const std::vector<std::string>& env, const std::string& name) {
  TempDir dir;
  const std::string shot = dir.path() + "/" + name + ".png";
  const auto r = RunProgram({TILESTACK_BINARY, testsupport::kNewPlayer, "--headless", "--device", "phone",
                             "--frames", "60", "--data-dir", dir.path(), "--screenshot", shot},
                            env);
  EXPECT_EQ(r.status, 0) << r.output;
  return Read(shot);
}

TEST(Translations, TheGameFollowsTheSessionsLanguage) {
  const std::string english = Screenshot({"LANG=C.UTF-8", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES="}, "c");
  ASSERT_FALSE(english.empty());
  const std::string german = Screenshot({"LANG=de_DE.UTF-8", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES="}, "de");
  EXPECT_FALSE(german.empty());
  EXPECT_NE(german, english) << "the notice is shown in German";
  // LANGUAGE is read under a German locale and wins over it.
  EXPECT_EQ(Screenshot({"LANG=fr_FR.UTF-8", "LANGUAGE=de", "LC_ALL=", "LC_MESSAGES="}, "fr-de"), german);
  // Under C, LANGUAGE is not read; a language nobody ships falls back to English.
  EXPECT_EQ(Screenshot({"LANG=C.UTF-8", "LANGUAGE=de", "LC_ALL=", "LC_MESSAGES="}, "c-de"), english);
  EXPECT_EQ(Screenshot({"LANG=ja_JP.UTF-8", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES="}, "ja"), english);
}

}  // namespace
