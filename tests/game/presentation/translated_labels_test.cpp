// Every button label of the play scene (the bottom bar, the lost prompt, the level-complete panel,
// the capsule screen, the collection, the settings panel) fits its button in each shipped language,
// as DejaVu Sans draws it, and so does every icon's name; the labels are the translated ones, and
// English keeps its own texts.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Catalogue.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/TextRenderer.h"
#include "engine/Translate.h"
#include "game/catalogue/TileLookup.h"
#include "game/catalogue/TileLookupSettings.h"
#include "game/settings/SettingsPanel.h"
#include "tests/game/support/HeadlessGame.h"

namespace game::testing {
namespace {

class TranslatedLabels : public HeadlessGame, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    engine::Fonts::SetDefaults(engine::Fonts::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                               engine::Fonts::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    const std::string language = GetParam();
    if (language != "en") {
      const auto locale = std::filesystem::path(TILESTACK_BINARY).parent_path().parent_path() / "share" / "locale";
      ASSERT_EQ(engine::Catalogue::UseFirst(locale.string(), "tilestack", {language}), language);
    }
  }
  void TearDown() override {
    engine::Catalogue::SetActive({});
    HeadlessGame::TearDown();
  }
};

TEST_P(TranslatedLabels, EveryButtonsLabelFitsItsButton) {
  withSdk = true;
  StartScene();
  play->settingsPanel->Open();
  Step(30);
  size_t labels = 0;
  bool translated = false;
  for (const auto& o : scene->objects()) {
    const auto* text = o->GetComponent<engine::TextRenderer>();
    const engine::Transform* parent = o->transform().parent();
    const auto* box = parent ? parent->gameObject().GetComponent<engine::BoxCollider2D>() : nullptr;
    if (!text || !box || text->text.empty() || text->maxWidth > 0) continue;
    ++labels;
    if (text->text == "Retry") translated = true;  // an English label left as it was
    const float width = text->PreferredSize().x * o->transform().lossyScale().x;
    const float room = box->size.x * parent->lossyScale().x;
    EXPECT_LE(width, room) << parent->gameObject().name() << ": \"" << text->text << "\" " << width << " in " << room;
  }
  EXPECT_GT(labels, 15u) << "the scene's buttons were found";
  EXPECT_EQ(translated, std::string(GetParam()) == "en") << "the labels follow the language";
}

// An icon's name as the collection's card (4.7 wide) and the capsule screen (a phone's 9 units)
// show it.
TEST_P(TranslatedLabels, EveryIconsNameFitsTheCardAndTheCapsuleScreen) {
  StartScene();
  const auto lookup = TileLookup::Active();
  ASSERT_TRUE(lookup);
  ASSERT_GT(lookup->Count(), 60);
  engine::TextRenderer& probe = scene->CreateObject("Probe").AddComponent<engine::TextRenderer>();
  for (int32_t i = 0; i < lookup->Count(); ++i) {
    const std::string name = engine::tr(TileLookup::Get(i).keyName.c_str());
    probe.text = "<b>" + name + "</b>";
    probe.fontSize = 0.44f;
    EXPECT_LE(probe.PreferredSize().x, 4.7f - 0.4f) << name << " on the card";
    probe.text = name;
    probe.fontSize = 0.8f;
    EXPECT_LE(probe.PreferredSize().x, 9.0f - 0.8f) << name << " on the capsule screen";
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLabels, ::testing::Values("en", "de", "fr", "es"));

}  // namespace
}  // namespace game::testing
