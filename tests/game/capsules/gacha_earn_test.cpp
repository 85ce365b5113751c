// Capsule earning: what a win credits, claims and shows, a retraction, a claim's one commit, and
// hand-edited records.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "game/capsules/GachaEarnManager.h"
#include "game/capsules/GachaSliderFill.h"
#include "game/capsules/GachaStar.h"
#include "game/motion/Puffer.h"
#include "game/progression/LevelProgressionManager.h"
#include "game/screens/MenuFlags.h"
#include "game/text/CounterText.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "tests/game/board/MemoryStoreTest.h"

namespace {

using game::GachaEarnManager;
using game::GachaMachineRarity;
using QIV::Helpers::QIVAnalytics;
using QIV::Saving::QIVSave;
using Record = GachaEarnManager::GachaEarnSaveData;
using Method = GachaEarnManager::EarnMethods;

// The earning with every display piece it drives, on a bare scene.
class Earning : public game::testing::MemoryStoreTest {
 protected:
  // Sets the store up before the scene exists, so the manager wakes to the same state a real
  // launch would find. Each call builds a fresh scene and repoints every raw pointer of the
  // fixture; the table tests rely on that, because the objects of the previous case die with the
  // old scene. An empty storedRecord writes nothing and stands for a player who has never earned.
  void Start(const std::string& tag, const std::string& storedRecord, int32_t level) {
    QIVAnalytics::Shared().Data.qivTestTag = tag;
    if (!storedRecord.empty()) QIVSave::SaveString(GachaEarnManager::SaveDataKey, storedRecord);
    QIVSave::SaveInt(game::LevelProgressionManager::CURRENT_LEVEL_KEY, level);
    scene = std::make_unique<engine::Scene>();
    engine::GameObject& screen = scene->CreateObject("Screen");
    slider = &screen.AddComponent<game::GachaSliderFill>();
    // The loop goes over the addresses of the slider's own pointers, so each assignment fills a
    // field of the component and not a local copy.
    for (engine::SpriteRenderer** sr : {&slider->outlineSR, &slider->fillSR, &slider->fillSRDrop}) {
      *sr = &scene->CreateObject("Bar", &screen.transform()).AddComponent<engine::SpriteRenderer>();
    }
    earn = &scene->CreateObject("Earn").AddComponent<GachaEarnManager>();
    earn->gachaSlider = slider;
    for (size_t k = 0; k < 3; ++k) {
      engine::GameObject& o = scene->CreateObject("Star", &screen.transform());
      auto& star = o.AddComponent<game::GachaStar>();
      star.lockedObj = &scene->CreateObject("Locked", &o.transform());
      star.unlockedObj = &scene->CreateObject("Unlocked", &o.transform());
      star.textbox = &o.AddComponent<engine::TextRenderer>();
      star.unlockPuffer = &o.AddComponent<game::Puffer>();
      stars[k] = &star;
      earn->gachaStars[k] = &star;
    }
    counter = &scene->CreateObject("Counter", &screen.transform()).AddComponent<game::CounterText>();
    counter->textbox = &counter->gameObject().AddComponent<engine::TextRenderer>();
    earn->nextClaimCounter = counter;
    engine::GameObject& button = scene->CreateObject("MainButton", &screen.transform());
    // The button starts at scale zero, so a scale near 1 later on can only come from its puffer
    // playing.
    button.transform().localScale = {0, 0, 0};
    earn->closeButtonPuffer = &button.AddComponent<game::Puffer>();
    earn->closeButtonText = &button.AddComponent<engine::TextRenderer>();
    // Both callbacks only record what they were asked. A test can then tell how many capsules were
    // opened, in what order, and how often the next level was requested, with no play scene behind
    // them.
    earn->openGacha = [this](GachaMachineRarity m) { opened.push_back(m); };
    earn->loadNewLevel = [this] { ++newLevels; };
    // One frame after the wiring is complete. The restart test reads the label straight after
    // Start, and closeButtonText was assigned only just above, so it is in this frame that the
    // manager shows the stored record. Pieces wired after this step would miss it.
    Step(1);
  }
  void Step(int frames) {
    // Time runs at 60 frames a second, so Step(300) is five seconds and Step(120) is two.
    for (int i = 0; i < frames; ++i) scene->Frame(1.0 / 60.0);
  }
  // The board builder advances the level, then the screen credits the win.
  bool Win(int32_t matches) {
    // The level has to move first: with level 0 stored, LogLevelBeat already runs after the
    // advance, which is the state in which the first win is recognised.
    game::LevelProgressionManager::WinLevel();
    return earn->LogLevelBeat(matches);
  }
  Record Stored() const {
    // The fallback holds a value of -1, which no test expects, and shouldClaim true. A record that
    // was never written therefore fails the comparison, and also the checks that a claim has been
    // spent.
    return QIVSave::LoadJsonObject(GachaEarnManager::SaveDataKey, Record{true, GachaMachineRarity::Epic, Method::Puzzles, -1});
  }
  int AnimatingStar() const {
    // Searches from the lowest star, so an answer of 1 also proves that star 0 is not animating.
    // That is how the win passing two stars is shown to animate just the last one.
    for (int k = 0; k < 3; ++k) {
      if (stars[static_cast<size_t>(k)]->Unlocking()) return k;
    }
    return -1;
  }
  std::string Label() const { return earn->closeButtonText->text; }
  int EarnEvents() const {
    int n = 0;
    // Adds the general event and the three for the rarities, so one earned machine counts as 2.
    // The sum does not tell which rarity was sent.
    for (const char* e : {"cEarnMachine", "cEarnCommonMachine", "cEarnRareMachine", "cEarnEpicMachine"}) {
      n += QIVAnalytics::Shared().SentCount(e);
    }
    return n;
  }

  std::unique_ptr<engine::Scene> scene;
  GachaEarnManager* earn = nullptr;
  game::GachaSliderFill* slider = nullptr;
  std::array<game::GachaStar*, 3> stars{};
  game::CounterText* counter = nullptr;
  std::vector<GachaMachineRarity> opened;
  int newLevels = 0;
};

// Writes the record as raw numbers, so a test can store any combination. Machine 0 is Common, 1
// Rare and 2 Epic; method 1 is Matches. The stored method does not bind the win: under a puzzle
// tag a record with method 1 comes back as Puzzles with its value carried on.
std::string RecordText(bool claim, int machine, int method, int value) {
  return "{\"shouldClaim\":" + std::string(claim ? "true" : "false") + ",\"machineRarity\":" + std::to_string(machine) +
         ",\"earnMethod\":" + std::to_string(method) + ",\"value\":" + std::to_string(value) + "}";
}

TEST_F(Earning, AWinCreditsItsBandAndClaimsAtMostOneMachine) {
  const struct {
    const char* name;
    const char* tag;
    std::string stored;  // before the win
    int32_t matches;
    bool claims;  // what LogLevelBeat answers
    Record after;
    int animatedStar;  // -1: none
    const char* counterText;
    int events;  // earn events sent by this win
  } cases[] = {
      {"70 + 10", "", RecordText(false, 0, 1, 70), 10, true, {true, GachaMachineRarity::Common, Method::Matches, 80}, 0,
       "Make 0 more matches to earn a Common Token", 2},
      {"220 + 10 wraps", "", RecordText(false, 0, 1, 220), 10, true, {true, GachaMachineRarity::Epic, Method::Matches, 5},
       2, "Make 0 more matches to earn a Epic Token", 2},
      {"70 + 90 passes two stars", "", RecordText(false, 0, 1, 70), 90, true,
       {true, GachaMachineRarity::Common, Method::Matches, 160}, 1, "Make 0 more matches to earn a Common Token", 2},
      {"short of the next star", "", RecordText(false, 0, 1, 80), 10, false,
       {false, GachaMachineRarity::Common, Method::Matches, 90}, -1, "Make 60 more matches to earn a Rare Token", 0},
      {"150 a star under ,rs24,", ",rs24,", RecordText(false, 0, 1, 140), 20, true,
       {true, GachaMachineRarity::Common, Method::Matches, 160}, 0, "Make 0 more matches to earn a Common Token", 2},
      {"puzzles: one per win whatever the matches", ",rs11,", RecordText(false, 0, 1, 5), 50, false,
       {false, GachaMachineRarity::Common, Method::Puzzles, 6}, -1, "Beat 2 more puzzles to earn a Rare Token", 0},
      {"puzzles: the eighth win", ",rs12,", RecordText(false, 0, 0, 7), 50, true,
       {true, GachaMachineRarity::Rare, Method::Puzzles, 8}, 1, "Beat 0 more puzzles to earn a Rare Token", 2},
      {"puzzles: the twelfth win", ",rs11,", RecordText(false, 0, 0, 11), 3, true,
       {true, GachaMachineRarity::Epic, Method::Puzzles, 0}, 2, "Beat 0 more puzzles to earn a Epic Token", 2},
      // A capsule still waiting (the level was left without the claim) survives the next win.
      {"pending Epic, new Common", "", RecordText(true, 2, 1, 70), 10, true,
       {true, GachaMachineRarity::Epic, Method::Matches, 80}, 0, "Make 0 more matches to earn a Common Token", 0},
      {"pending Rare, no new star", "", RecordText(true, 1, 1, 10), 5, true,
       {true, GachaMachineRarity::Rare, Method::Matches, 15}, -1, "Make 60 more matches to earn a Common Token", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ResetProcessState();
    QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
    Start(c.tag, c.stored, 5);
    EXPECT_EQ(Win(c.matches), c.claims);
    EXPECT_EQ(Stored(), c.after);
    EXPECT_EQ(AnimatingStar(), c.animatedStar);
    EXPECT_EQ(counter->textbox->text, c.counterText);
    EXPECT_EQ(Label(), c.claims ? "<b>Claim Reward</b>" : "<b>Next Level</b>");
    EXPECT_EQ(EarnEvents(), c.events);
    Step(300);  // the slider, the star and the button have played out
    EXPECT_GT(earn->closeButtonPuffer->transform().localScale.x, 0.99f) << "the main button is back";
    if (c.animatedStar >= 0) {
      EXPECT_TRUE(stars[static_cast<size_t>(c.animatedStar)]->Unlocked());
    }
  }
}

// The value is wrapped when it is saved, but the bar is given the unwrapped 230. Its target thus
// lies above 1, while the drawn width stops at maxX.
TEST_F(Earning, ACompletedCycleShowsAFullBar) {
  Start("", RecordText(false, 0, 1, 220), 5);
  Win(10);
  Step(300);
  EXPECT_FLOAT_EQ(slider->fillSR->size.x, slider->maxX) << "230 of 0..225 shows full, not the wrapped 5";
  EXPECT_GT(slider->TargetPos(), 1.0f);
}

// The first win hands out a Rare capsule outside the bands. The 40 matches are not credited, so
// the value stays 0, no star moves and no earn event is sent.
TEST_F(Earning, TheFirstWonPuzzleClaimsARareWithoutProgressOrEvents) {
  Start("", "", 0);
  EXPECT_TRUE(Win(40));
  EXPECT_EQ(Stored(), (Record{true, GachaMachineRarity::Rare, Method::Matches, 0}));
  EXPECT_EQ(EarnEvents(), 0);
  EXPECT_EQ(AnimatingStar(), -1);
  EXPECT_EQ(Label(), "<b>Claim Reward</b>");
  // One press does both jobs: it opens the waiting capsule and asks for the next level. The claim
  // is cleared by the same press, which is why the second one below finds nothing to open.
  earn->PressCloseButton();
  EXPECT_EQ(opened, std::vector<GachaMachineRarity>{GachaMachineRarity::Rare});
  EXPECT_FALSE(Stored().shouldClaim);
  EXPECT_EQ(newLevels, 1);
  earn->PressCloseButton();  // nothing left to claim: only the next level
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(newLevels, 2);
}

// The stored 70 is chosen so that the ten matches would reach the star at 75 if they counted.
// Record, answer and label must all stay as they were without a claim.
TEST_F(Earning, WithTheCollectionOffAWinCountsNothing) {
  Start("", RecordText(false, 0, 1, 70), 5);
  game::MenuFlags::SetUseCollection(false);
  EXPECT_FALSE(Win(10));
  EXPECT_EQ(Stored(), (Record{false, GachaMachineRarity::Common, Method::Matches, 70}));
  EXPECT_EQ(Label(), "<b>Next Level</b>");
  // The two looks come at 2 s and 3 s and so bracket the delay: still hidden at the first, fully
  // grown at the second.
  Step(120);
  EXPECT_LT(earn->closeButtonPuffer->transform().localScale.x, 0.01f) << "not before 2.5 s";
  Step(60);
  EXPECT_GT(earn->closeButtonPuffer->transform().localScale.x, 0.99f);
}

// No win takes place here; everything shown comes from the record. 80 is past 75, so the first
// star is already open, and the counter runs on to 150 with 70 to go, where right after a win it
// would show 0. The waiting rarity is kept apart from the progress: here it is Rare although only
// the Common star has been reached.
TEST_F(Earning, ARestartWithAWaitingCapsuleOffersTheClaim) {
  Start("", RecordText(true, 1, 1, 80), 5);
  EXPECT_EQ(Label(), "<b>Claim Reward</b>");
  EXPECT_TRUE(stars[0]->Unlocked());
  EXPECT_FALSE(stars[1]->Unlocked());
  EXPECT_EQ(stars[1]->textbox->text, "150");
  EXPECT_EQ(counter->textbox->text, "Make 70 more matches to earn a Rare Token");
}

TEST_F(Earning, ARetractionFallsBackToTheLastStar) {
  const struct {
    const char* tag;
    int32_t value;
    bool retracts;
    int32_t after;
  } cases[] = {{"", 80, true, 75}, {"", 150, false, 150}, {"", 0, false, 0}, {",rs11,", 5, true, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + c.tag);
    engine::ResetProcessState();
    QIVSave::UseBridge(std::make_unique<QIV::Saving::MemorySaveBridge>());
    Start(c.tag, RecordText(false, 0, 1, c.value), 5);
    EXPECT_EQ(earn->RetractStreak(), c.retracts);
    EXPECT_EQ(Stored().value, c.after);
  }
}

// Every write between the outermost begin and its commit, as storage sees them.
class JournalBridge : public QIV::Saving::MemorySaveBridge {
 public:
  // The bridge holds a reference to the caller's log, so the log must exist before the bridge is
  // installed and outlive the writes made through it.
  explicit JournalBridge(std::vector<std::string>& log) : _log(log) {}
  // Begin and commit are only noted and not passed to the base class. Each write goes into memory
  // at once, so Stored can read it back through the same bridge.
  void BeginTransaction() override { _log.push_back("begin"); }
  bool CommitTransaction() override {
    _log.push_back("commit");
    return true;
  }
  bool SaveString(const std::string& k, const std::string& v) override {
    _log.push_back(k);
    return MemorySaveBridge::SaveString(k, v);
  }

 private:
  std::vector<std::string>& _log;
};

TEST_F(Earning, AClaimCommitsTheUnlockTheOpeningAndTheEarnRecordTogether) {
  Start("", RecordText(true, 2, 1, 80), 5);
  std::vector<std::string> log;
  // The journal is installed after Start, which keeps the setup writes out of the log. The press
  // works from the record the manager has already loaded, not from the store behind the new
  // bridge.
  QIVSave::UseBridge(std::make_unique<JournalBridge>(log));
  // The replaced callbacks write in place of the real opening and the real deal. Their keys in the
  // log show where in the claim each one runs.
  earn->openGacha = [](GachaMachineRarity) {
    QIVSave::SaveString("KM-Icon_Lemon", "{}");
    QIVSave::SaveString("KM_GachaOpenData", "{}");
  };
  earn->loadNewLevel = [] { QIVSave::SaveString("KM_BoardTrie", "{}"); };
  earn->PressCloseButton();
  // A single begin and commit enclose everything. If the earn record were committed on its own, a
  // kill in between could spend the claim without an icon, or keep the claim after the icon was
  // given. The next level's board belongs to the same commit.
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "KM-Icon_Lemon", "KM_GachaOpenData", GachaEarnManager::SaveDataKey,
                                           "KM_BoardTrie", "commit"}));
  EXPECT_FALSE(Stored().shouldClaim);
}

// ReadRecord is called directly with a cycle length of 225, so no scene or store is needed. Each
// member is judged by itself: a bad one is replaced and logged while its neighbours are kept, and
// text that is no object at all gives a default record and one line.
TEST(EarnRecord, HandEditedRecordsAreClampedAndLoggedMemberByMember) {
  std::vector<std::string> lines;
  // The sink writes into the local vector, so it has to be taken out again before the test
  // returns. The loop uses only EXPECT checks, which do not leave the function early.
  engine::Log::SetSink([&lines](engine::LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
  // A negative value becomes 0, and one above the cycle keeps its remainder: 300 gives 75 and
  // 99999999999 gives 99. Numbers outside an enum fall back to its first choice. A wrong type, or
  // a number as large as 1e300, counts as one logged member.
  const struct {
    const char* text;
    Record read;
    size_t logged;
  } cases[] = {
      {R"({"shouldClaim":true,"machineRarity":2,"earnMethod":1,"value":80})",
       {true, GachaMachineRarity::Epic, Method::Matches, 80}, 0},
      {R"({"shouldClaim":false,"machineRarity":0,"earnMethod":1,"value":-5})",
       {false, GachaMachineRarity::Common, Method::Matches, 0}, 1},
      {R"({"shouldClaim":true,"machineRarity":7,"earnMethod":1,"value":10})",
       {true, GachaMachineRarity::Common, Method::Matches, 10}, 1},
      {R"({"shouldClaim":true,"machineRarity":-1,"earnMethod":9,"value":10})",
       {true, GachaMachineRarity::Common, Method::Puzzles, 10}, 2},
      {R"({"value":99999999999})", {false, GachaMachineRarity::Common, Method::Puzzles, 99999999999 % 225}, 1},
      {R"({"value":1e300,"shouldClaim":"yes"})", {}, 2},
      {R"({"value":"80","machineRarity":"Rare"})", {}, 2},
      {R"({"value":300})", {false, GachaMachineRarity::Common, Method::Puzzles, 75}, 1},
      {R"([80])", {}, 1},
      {R"({"value":)", {}, 1},
      {R"({"value":12})", {false, GachaMachineRarity::Common, Method::Puzzles, 12}, 0},  // missing members: defaults
  };
  for (const auto& c : cases) {
    lines.clear();
    EXPECT_EQ(GachaEarnManager::ReadRecord(std::string(c.text), 225), c.read) << c.text;
    EXPECT_EQ(lines.size(), c.logged) << c.text;
  }
  EXPECT_EQ(GachaEarnManager::ReadRecord(std::nullopt, 225), Record{});
  engine::Log::SetSink(nullptr);
}

// 2147483647 is the largest int32_t, and its remainder by 225 is 172. Crediting the same number
// again would pass the top of the type if the two were simply added as int32_t, so the test asks
// only that the result stays within 0 to 224.
TEST_F(Earning, AHandEditedRecordStartsClampedAndEarnsWithoutOverflow) {
  Start("", R"({"shouldClaim":false,"machineRarity":0,"earnMethod":1,"value":2147483647})", 5);
  EXPECT_LT(earn->Data().value, 225);
  Win(2147483647);
  EXPECT_GE(Stored().value, 0);
  EXPECT_LT(Stored().value, 225);
}

}  // namespace

namespace {

// A jump is added once the value is past a star, not on it. With jumps of 0.05 the body is 0.9: 75
// gives 0.3, 76 gives 0.05 + 0.304 = 0.354, and 225 gives 0.1 + 0.9 = 1. At 230 the third jump
// joins in and the position goes above 1, to 1.07.
TEST(CapsuleSlider, JumpsJustPastEachOfTheFirstTwoStarsAndIsFullAtTheThird) {
  engine::Scene scene;
  auto& slider = scene.CreateObject("Slider").AddComponent<game::GachaSliderFill>();
  slider.jumpPer5 = 0.05f;
  const float body = 1 - 2 * slider.jumpPer5;  // the share of the bar progress itself fills
  const struct {
    int32_t v;
    float pos;
  } cases[] = {
      {0, 0}, {75, body / 3}, {76, 0.05f + body * 76 / 225}, {150, 0.05f + body * 2 / 3},
      {151, 0.10f + body * 151 / 225}, {225, 1}, {230, 0.15f + body * 230 / 225},
  };
  for (const auto& c : cases) EXPECT_NEAR(slider.PositionFor(c.v, 0, 225), c.pos, 1e-5f) << c.v;
  // Equal ends would otherwise mean dividing by a range of zero.
  EXPECT_EQ(slider.PositionFor(5, 10, 10), 0) << "an empty range shows an empty bar";
  // With both last arguments 0 the new position holds at once; no frame is run before it is read.
  slider.UpdatePosition(230, 0, 225, true, 0, 0);
  EXPECT_FLOAT_EQ(slider.CurrentPos(), 0.15f + body * 230 / 225);
}

}  // namespace

namespace {

// The count runs evenly from 0 to 20 in one second, so each frame of 0.125 s adds 2.5. An eighth
// is exact in binary, which makes the halves true ties and not values a little to one side.
TEST(CounterTextCount, HalvesRoundToEvenAsTheCountPassesThem) {
  engine::Scene scene;
  auto& o = scene.CreateObject("Counter");
  auto& counter = o.AddComponent<game::CounterText>();
  counter.textbox = &o.AddComponent<engine::TextRenderer>();
  counter.changeCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  counter.duration = 1;
  counter.SetReplacementString("% left");
  scene.Frame(0.125);
  counter.SetCount(20, false, 0);
  std::vector<int32_t> shown;
  // Eight frames reach 20; the two extra ones show that the count stops there.
  for (int i = 0; i < 10; ++i) {
    scene.Frame(0.125);
    shown.push_back(counter.ShownCount());
  }
  // 2.5 shows 2, 7.5 shows 8, 12.5 shows 12, 17.5 shows 18.
  EXPECT_EQ(shown, (std::vector<int32_t>{2, 5, 8, 10, 12, 15, 18, 20, 20, 20}));
  EXPECT_EQ(counter.textbox->text, "20 left");
}

}  // namespace
