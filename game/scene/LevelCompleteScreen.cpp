#include "game/scene/LevelCompleteScreen.h"

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Translate.h"
#include "game/capsules/GachaEarnManager.h"
#include "game/capsules/GachaSliderFill.h"
#include "game/capsules/GachaStar.h"
#include "game/input/GameButton.h"
#include "game/lose/GameLoseManager.h"
#include "game/menus/MenuManager.h"
#include "game/motion/MotionPresets.h"
#include "game/motion/Puffer.h"
#include "game/scene/GameLayout.h"
#include "game/screens/ScreenTags.h"
#include "game/text/CounterText.h"
#include "sdk/enginehelpers/SoundBank.h"

namespace game {

namespace {

using engine::Vec3;

// The bar is centred on its group, from -2.6 to 2.6. The left end is minus half of kBarWidth, so
// the two constants must change together.
constexpr float kBarLeft = -2.6f;
constexpr float kBarWidth = 5.2f;

engine::SpriteRenderer& BarPiece(const SceneKit& kit, engine::Transform& parent, const char* name, Vec3 at,
                                 engine::Color color, int order) {
  engine::GameObject& o = kit.scene.CreateObject(name, &parent);
  o.transform().localPosition = at;
  auto& sr = kit.Panel(o, {0.4f, 0.4f}, color, 10);
  sr.sprite.pivot = {0, 0.5f};  // grows to the right from the bar's left end
  sr.sortingOrder = order;
  return sr;
}

// Fill and rim glyphs share this size and origin, so a rim with a higher order lies exactly over
// its star's body.
engine::TextRenderer& StarGlyph(const SceneKit& kit, engine::Transform& parent, const char* name, const char* glyph,
                                engine::FontId iconFont, engine::Color color, int order) {
  auto& t = kit.Label(name, {0, 0, 0}, glyph, 0.72f, color, &parent);
  t.font = iconFont;
  t.sortingOrder = order;
  return t;
}

// A bar of the kit, wider than the kit makes it.
void Widen(GameButton& bar, float width) {
  // The drawn width and the touch area are changed together, or presses would miss the ends of the
  // wider bar. A bar lacking either component just skips that half; the height and the caption
  // stay as they were.
  if (auto* sr = bar.gameObject().GetComponent<engine::SpriteRenderer>()) sr->size.x = width;
  if (auto* box = bar.gameObject().GetComponent<engine::BoxCollider2D>()) box->size.x = width;
}

// Sparks thrown back along the bar while its fill grows.
engine::ParticleEmitter& SliderSparks(const SceneKit& kit, engine::Transform& group) {
  auto& sparks = kit.scene.CreateObject("SliderSparks", &group).AddComponent<engine::ParticleEmitter>();
  sparks.sortingLayer = 10;
  sparks.sortingOrder = 5;
  MotionPresets::Shipped().Apply("sliderSparks", sparks);
  return sparks;
}

// One of the three stars along the slider, where its threshold lies, with its unlock puff and burst.
GachaStar& BuildStar(const SceneKit& kit, engine::Transform& group, const GachaSliderFill& slider, int k,
                     engine::FontId iconFont) {
  const Palette& pal = kit.palette;
  engine::GameObject& o = kit.scene.CreateObject("GachaStar", &group);
  // Each star sits where the bar's fill reaches its threshold (cycle of 3 x 3 steps).
  const float at = slider.minX + slider.PositionFor(3 * (k + 1), 0, 9) * (slider.maxX - slider.minX);
  o.transform().localPosition = {kBarLeft + at, 0.3f, 0};
  auto& star = o.AddComponent<GachaStar>();
  engine::GameObject& locked = kit.scene.CreateObject("Locked", &o.transform());
  SceneKit::Paint(StarGlyph(kit, locked.transform(), "StarBack", "\xEF\x80\x85", iconFont, pal.UIBackground, 6),
                  PaletteColor::Secondary);
  SceneKit::Paint(StarGlyph(kit, locked.transform(), "StarRim", "\xEF\x80\x86", iconFont, pal.Primary, 7),
                  PaletteColor::Primary);
  engine::GameObject& unlocked = kit.scene.CreateObject("Unlocked", &o.transform());
  auto& fill = StarGlyph(kit, unlocked.transform(), "StarFill", "\xEF\x80\x85", iconFont, pal.Accent, 6);
  SceneKit::Paint(fill, PaletteColor::Accent);
  SceneKit::Paint(StarGlyph(kit, unlocked.transform(), "StarRim", "\xEF\x80\x86", iconFont, pal.Primary, 7),
                  PaletteColor::Primary);
  unlocked.SetActive(false);
  auto& number = kit.Label("StarTarget", {0, -0.62f, 0}, "", 0.28f, pal.Primary, &o.transform());
  SceneKit::Paint(number, PaletteColor::Primary);
  star.lockedObj = &locked;
  star.unlockedObj = &unlocked;
  star.textbox = &number;
  auto& puffer = o.AddComponent<Puffer>();
  MotionPresets::Shipped().Apply("starUnlock", puffer);
  star.unlockPuffer = &puffer;
  auto& burst = o.AddComponent<engine::ParticleEmitter>();
  burst.sortingLayer = 10;
  burst.sortingOrder = 8;
  burst.startColor = pal.Accent;
  burst.endColor = {pal.Accent.r, pal.Accent.g, pal.Accent.b, 0};
  MotionPresets::Shipped().Apply("starBurst", burst);
  star.unlockParticles = &burst;
  if (kit.sounds) star.claimSound = &kit.sounds->Group("match");
  return star;
}

// The capsule progress: the slider with its three stars and the line of what is left.
void BuildCapsuleProgress(const SceneKit& kit, engine::Transform& panel, GachaEarnManager& earn, MenuManager& menu,
                          engine::FontId iconFont) {
  const Palette& pal = kit.palette;
  engine::GameObject& group = kit.scene.CreateObject("CapsuleProgress", &panel);
  group.transform().localPosition = {0, 1.0f, 0};
  menu.gachaUI.push_back(&group);

  auto& track = BarPiece(kit, group.transform(), "SliderTrack", {kBarLeft - 0.06f, 0.3f, 0}, pal.UISecondary, 1);
  track.size = {kBarWidth + 0.12f, 0.52f};
  SceneKit::Paint(track, PaletteSettingsUIColor::UISecondary);
  auto& slider = group.AddComponent<GachaSliderFill>();
  slider.outlineSR = &BarPiece(kit, group.transform(), "SliderOutline", {kBarLeft - 0.06f, 0.3f, 0}, pal.Primary, 2);
  SceneKit::Paint(*slider.outlineSR, PaletteColor::Primary);
  slider.fillSRDrop = &BarPiece(kit, group.transform(), "SliderDrop", {kBarLeft, 0.26f, 0}, pal.DarkGray, 3);
  SceneKit::Paint(*slider.fillSRDrop, PaletteColor::DarkGray);
  slider.fillSR = &BarPiece(kit, group.transform(), "SliderFill", {kBarLeft, 0.32f, 0}, pal.Accent, 4);
  SceneKit::Paint(*slider.fillSR, PaletteColor::Accent);
  slider.minX = 0.4f;
  slider.maxX = kBarWidth;
  slider.yHeight = 0.34f;
  slider.outlineAdd = {0.12f, 0.12f};
  slider.particles = &SliderSparks(kit, group.transform());
  slider.UpdatePosition(0.0f);
  earn.gachaSlider = &slider;
  menu.sliderFill = &slider;

  for (int k = 0; k < 3; ++k) {
    earn.gachaStars[static_cast<size_t>(k)] = &BuildStar(kit, group.transform(), slider, k, iconFont);
  }

  auto& line = kit.Label("NextClaim", {0, -0.8f, 0}, "", 0.25f, pal.Primary, &group.transform());
  line.maxWidth = 6.6f;
  SceneKit::Paint(line, PaletteColor::Primary);
  auto& counter = line.gameObject().AddComponent<CounterText>();
  counter.textbox = &line;
  earn.nextClaimCounter = &counter;
}

// A veil over the board and the title above the panel.
constexpr float kVeilAlpha = 0.88f;
struct Title {
  engine::TextRenderer* text = nullptr;
  Puffer* puffer = nullptr;
};
Title BuildTitle(const SceneKit& kit, engine::GameObject& root) {
  const Palette& pal = kit.palette;
  // A veil over the board, so a lost board's tiles never run through the title and the panel.
  engine::GameObject& veil = kit.scene.CreateObject("Veil", &root.transform());
  veil.transform().localPosition = {0, -SceneKit::MessageY, 0};
  engine::Color veilColor = pal.Background;
  veilColor.a = kVeilAlpha;
  auto& veilSr = kit.Panel(veil, {60, 60}, veilColor, 8);
  SceneKit::Paint(veilSr, PaletteColor::Background, kVeilAlpha);  // dark under Night's light titles
  GameLayout::CoverScreen(veilSr);

  // The title shows at once; the panel with the counter and the main button comes in after it.
  auto& text = kit.Label("Title", {0, 3.0f, 0}, "", 0.75f, pal.Primary, &root.transform());
  text.outlineWidth = 0.05f;
  text.outlineColor = pal.Background;
  SceneKit::Paint(text, PaletteColor::Primary, true);
  text.sortingOrder = 100;
  auto& titlePuffer = text.gameObject().AddComponent<Puffer>();
  titlePuffer.defaultScale = 1;

  return {&text, &titlePuffer};
}

// The panel with the match counter.
Puffer& BuildPanel(const SceneKit& kit, engine::GameObject& root, MenuManager& menu, bool fastAnimations) {
  const Palette& pal = kit.palette;
  Puffer& panelPuffer = kit.GrowingSet(root.transform(), "LevelEndPanel", fastAnimations);
  engine::GameObject& panel = panelPuffer.gameObject();
  panel.transform().localPosition = {0, -1.3f, 0};
  SceneKit::Paint(kit.Panel(panel, {7.0f, 6.6f}, pal.UIBackground, 9), PaletteSettingsUIColor::UIBackground);
  auto& count = kit.Label("MatchTotal", {0, 2.55f, 0}, engine::tr("0 matches"), 0.62f, pal.Primary, &panel.transform());
  SceneKit::Paint(count, PaletteColor::Primary);
  auto& counter = count.gameObject().AddComponent<CounterText>();
  counter.textbox = &count;
  counter.SetReplacementString(engine::tr("% matches"));
  if (fastAnimations) counter.duration = 0.02f;

  menu.matchTotalText = &counter;
  auto& streak = kit.Label("StreakLine", {0, 1.85f, 0}, "", 0.36f, pal.Primary, &panel.transform());
  SceneKit::Paint(streak, PaletteColor::Primary);
  menu.streakText = &streak;
  return panelPuffer;
}

// The won level's main button (Next Level or Claim Reward), driven by the capsule earning.
Puffer& BuildWonButtons(const SceneKit& kit, engine::GameObject& panel, GachaEarnManager& earn, MenuManager& menu,
                        bool fastAnimations) {
  Puffer& won = kit.GrowingSet(panel.transform(), "WonButtons", fastAnimations);
  engine::GameObject& mainButton = kit.scene.CreateObject("MainButton", &won.transform());
  mainButton.transform().localPosition = {0, -1.05f, 0};
  mainButton.transform().localScale = {0, 0, 0};
  auto& mainPuffer = mainButton.AddComponent<Puffer>();
  if (fastAnimations) mainPuffer.puffInDuration = mainPuffer.puffOutDuration = 0.02f;
  // Once: the first press leaves the won state, so a second one finds nothing to do.
  GameButton& next = kit.Bar(mainButton.transform(), "NextLevelButton", 0, engine::tr("<b>Next Level</b>"), true, [&earn] {
    if (MenuManager::InGameWin()) earn.PressCloseButton();
  });
  Widen(next, 4.6f);  // room for "Claim Reward"
  earn.closeButtonPuffer = &mainPuffer;
  earn.closeButtonText = next.gameObject().GetComponentInChildren<engine::TextRenderer>();
  earn.loadNewLevel = [&menu] { menu.LoadNewLevel(); };
  if (fastAnimations) earn.closeButtonDelay = earn.noCollectionDelay = earn.starUnlockDelay = earn.sliderDelay = 0.05f;
  menu.gachaEarnManger = &earn;
  menu.closeButton = &next;

  return won;
}

void BuildDoubleMatchesOffer(const SceneKit& kit, Puffer& won, MenuManager& menu, bool fastAnimations) {
  engine::GameObject& offer = kit.scene.CreateObject("DoubleMatchesOffer", &won.transform());
  offer.transform().localPosition = {0, -2.45f, 0};
  offer.transform().localScale = {0, 0, 0};
  auto& offerPuffer = offer.AddComponent<Puffer>();
  if (fastAnimations) offerPuffer.puffInDuration = offerPuffer.puffOutDuration = 0.02f;
  GameButton& twice = kit.Bar(offer.transform(), "DoubleMatchesButton", 0,
                              engine::tr("<b>2X Matches</b>\n<size=55%>watch an ad</size>"), false, [&menu] { menu.Button_2XMatches(); });
  Widen(twice, 4.6f);
  twice.IsActive = false;
  menu.button2x = &twice;
  menu.revealButton2X = &offerPuffer;

}

// A loss shown here: Continue (when one is ready) and Retry, or Retry alone.
GameButton& BuildLostButtons(const SceneKit& kit, engine::GameObject& panel, MenuManager& menu, GameLoseManager& lose,
                             bool fastAnimations) {
  const auto retry = [&menu, &lose] {
    if (!MenuManager::InGameLose()) return;
    lose.PressRetry();
    menu.PressGameOverRetry();
  };
  Puffer& withContinue = kit.GrowingSet(panel.transform(), "ContinueAvailable", fastAnimations);
  kit.Bar(withContinue.transform(), "ContinueButton", -1.0f, engine::tr("<b>Continue</b>\n<size=55%>watch an ad</size>"),
            true, [&lose] { lose.PressContinue(); });
  kit.Bar(withContinue.transform(), "RetryButton", -2.35f, engine::tr("Retry"), false, retry);
  Puffer& retryOnly = kit.GrowingSet(panel.transform(), "ContinueUnavailable", fastAnimations);
  kit.Bar(retryOnly.transform(), "RetryButton", -1.05f, engine::tr("<b>Retry</b>"), true, retry);

  menu.gameLoseContinueAvailablePuffer = &withContinue;
  menu.gameLoseContinueUnavailablePuffer = &retryOnly;
  // Under the panel: takes back the move that lost; shown by the power-ups while an undo would act.
  GameButton& undo = kit.Bar(panel.transform(), "UndoButton", -3.95f, engine::tr("Undo last move"), false, nullptr);
  undo.gameObject().SetActive(false);
  return undo;
}

}  // namespace

engine::Overlay& LevelCompleteScreen::Build(const SceneKit& kit, MenuManager& menu, GameLoseManager& lose,
                                            bool fastAnimations, engine::FontId iconFont, GameButton** lostUndo) {
  engine::GameObject& root = kit.scene.CreateObject("LevelComplete");
  root.transform().localPosition = {0, SceneKit::MessageY, 0};
  const Title title = BuildTitle(kit, root);
  Puffer& panelPuffer = BuildPanel(kit, root, menu, fastAnimations);
  engine::GameObject& panel = panelPuffer.gameObject();
  // The capsule earning drives the main button and the progress; it acts from the first frame.
  auto& earn = kit.scene.CreateObject("GachaEarn").AddComponent<GachaEarnManager>();
  BuildCapsuleProgress(kit, panel.transform(), earn, menu, iconFont);

  Puffer& won = BuildWonButtons(kit, panel, earn, menu, fastAnimations);
  BuildDoubleMatchesOffer(kit, won, menu, fastAnimations);
  GameButton& undo = BuildLostButtons(kit, panel, menu, lose, fastAnimations);
  if (lostUndo) *lostUndo = &undo;

  GameLayout::CentreOnSafeArea(root, SceneKit::MessageAboveCentre);
  GameLayout::FitWithin(root, {7.4f, 10.4f});  // title, panel and the stars above, as if centred
  auto& screen = root.AddComponent<engine::Overlay>();
  screen.screenName = "LevelComplete";
  screen.tags = ScreenTags::Menu;
  root.SetActive(false);

  menu.levelCompleteScreen = &screen;
  menu.titleText = title.text;
  menu.titlePuffer = title.puffer;
  menu.levelEndPanel = &panelPuffer;
  menu.wonButtons = &won;
  menu.continueReady = [&lose] { return lose.ContinueRewardedAdReady(); };
  menu.gameLoseManager = &lose;
  lose.displayLevelLost = [&menu] { menu.DisplayLevelLost(false); };
  lose.pressGameOverButton = [&menu] { menu.PressGameOverButton(); };
  lose.pressGameOverRetry = [&menu] { menu.PressGameOverRetry(); };
  lose.offerContinue = [&menu] { menu.OfferLostContinue(); };
  if (fastAnimations) menu.levelCompleteSeconds = menu.retractSeconds = 0.05f;
  if (kit.sounds) menu.levelCompleteSound = &kit.sounds->Group("levelComplete");
  return screen;
}

}  // namespace game
