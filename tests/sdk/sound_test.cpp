#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Rumble.h"
#include "engine/Scene.h"
#include "engine/SoundSynth.h"
#include "sdk/enginehelpers/Haptics.h"
#include "sdk/enginehelpers/SoundBank.h"
#include "sdk/enginehelpers/SoundManager.h"

namespace QIV::EngineHelpers {
namespace {

std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  c->samples.assign(4410, 1000);
  return c;
}

// Each clip is named after its index, so the name of the clip that played tells which index was
// chosen.
SoundGroup Group(int clips) {
  SoundGroup g;
  g.name = "test";
  for (int i = 0; i < clips; ++i) g.sounds.push_back(Clip(std::to_string(i)));
  return g;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SoundManager::Reset();
    engine::Audio::Reset();
    manager = &scene.CreateObject("Sound").AddComponent<SoundManager>();
  }
  void TearDown() override { SoundManager::Reset(); }
  const engine::AudioClip* Last() const { return SoundManager::Source(SoundManager::AudioIndex())->clip.get(); }
  engine::Scene scene;
  SoundManager* manager = nullptr;
};

// The index moves on before a sound plays, so clip 0 goes to source 1, clip 58 to source 59, clip
// 59 to source 0 and clip 60 to source 1 again. The 61st request takes that source over even
// though it may still be playing.
TEST_F(SoundTest, RequestsRotateThroughThePoolAndThe61stRestartsSourceOne) {
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  for (int i = 0; i < 61; ++i) {
    clips.push_back(Clip("c" + std::to_string(i)));
    SoundManager::PlaySound(clips.back(), 0.5f, 1);
  }
  EXPECT_EQ(SoundManager::AudioIndex(), 1);
  EXPECT_EQ(SoundManager::Source(1)->clip, clips[60]);
  EXPECT_TRUE(SoundManager::Source(1)->IsPlaying());
  EXPECT_EQ(SoundManager::Source(2)->clip, clips[1]);
  EXPECT_EQ(SoundManager::Source(0)->clip, clips[59]);
}

// PlayNext also advances first, so a fresh group begins with clip 1 and comes to clip 0 third.
// Indices wrap as a true modulo: -4 with three clips is 2, where C++'s own remainder would give
// -1. The smallest int is in the list because it cannot be negated without overflow; it wraps to
// 1.
TEST_F(SoundTest, PlayNextCyclesFromClipOneAndIndicesWrapBothWays) {
  SoundGroup g = Group(3);
  std::vector<std::string> played;
  for (int i = 0; i < 4; ++i) {
    g.PlayNext();
    played.push_back(Last()->name);
  }
  EXPECT_EQ(played, (std::vector<std::string>{"1", "2", "0", "1"}));
  for (const auto& [index, name] : std::vector<std::pair<int, std::string>>{{0, "0"}, {4, "1"}, {-1, "2"}, {-3, "0"},
                                                                           {-4, "2"}, {std::numeric_limits<int>::min(), "1"}}) {
    g.PlaySoundAt(index);
    EXPECT_EQ(Last()->name, name) << index;
  }
}

// With no clips there is nothing to wrap an index by, so each call has to stop before the modulo.
// Four calls give one warning, and no source is used.
TEST_F(SoundTest, AnEmptyGroupPlaysNothingAndSaysSoOnce) {
  engine::LogCapture log;
  SoundGroup empty = Group(0);
  const int before = SoundManager::PlayCount();
  empty.PlayNext();
  empty.PlayRandom();
  empty.PlaySoundAt(-2);
  EXPECT_EQ(empty.GetSoundAt(3), nullptr);
  EXPECT_EQ(SoundManager::PlayCount(), before);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << log.Text();
}

TEST_F(SoundTest, SpreadKeepsVolumeInRangeAndPitchAboveZero) {
  struct Case {
    float volume, pitch, volumeSpread, pitchSpread, minVolume, maxVolume;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto clip = Clip("x");
  // A fixed seed gives the same draws on each run, so a failure can be repeated.
  engine::Random::InitState(7);
  // The ranges are volume plus or minus spread, cut to 0 and 1: 0.95 with 0.5 would span 0.45 to
  // 1.45 and ends at 1. In the third case the pitch could fall to 0.05 - 1 = -0.95 and must still
  // come out above zero. NaN as volume means silence.
  for (const Case c : {Case{0.5f, 1, 0.1f, 0, 0.4f, 0.6f}, Case{0.95f, 1, 0.5f, 0, 0.45f, 1}, Case{0.05f, 0.05f, 0.5f, 1, 0, 0.55f},
                       Case{nan, nan, 0.1f, 0.1f, 0, 0}, Case{2, -3, 0, 0, 1, 1}}) {
    for (int i = 0; i < 200; ++i) {
      SoundManager::PlaySound(clip, c.volume, c.pitch, c.volumeSpread, c.pitchSpread);
      const engine::AudioSource* s = SoundManager::Source(SoundManager::AudioIndex());
      ASSERT_GE(s->volume, c.minVolume - 1e-6f) << c.volume;
      ASSERT_LE(s->volume, c.maxVolume + 1e-6f) << c.volume;
      ASSERT_GT(s->pitch, 0.0f) << c.pitch;
      ASSERT_TRUE(std::isfinite(s->pitch));
    }
  }
}

TEST_F(SoundTest, SoundOffSilencesNewRequestsAndSurvivesTheManager) {
  auto clip = Clip("long");
  // Made long so that it cannot run out before the check that it is still playing.
  clip->samples.assign(44100 * 2, 1000);
  SoundManager::PlaySound(clip, 1, 1);
  engine::AudioSource* playing = SoundManager::Source(1);
  SoundManager::SetSoundEnabled(false);
  EXPECT_FALSE(SoundManager::SoundEnabled());
  SoundManager::PlaySound(Clip("new"), 1, 1);
  // A request made while sound is off does not even take a source from the pool, so the index
  // stays where it was.
  EXPECT_EQ(SoundManager::AudioIndex(), 1);
  EXPECT_TRUE(playing->IsPlaying());  // what already plays goes on

  scene.Destroy(manager->gameObject());
  // The checks on the missing manager come after a frame, once the destroyed object is gone.
  scene.Frame(0.01);
  EXPECT_FALSE(SoundManager::Initialized());
  EXPECT_EQ(SoundManager::Source(0), nullptr);
  scene.CreateObject("Sound2").AddComponent<SoundManager>();
  EXPECT_FALSE(SoundManager::SoundEnabled());  // the player's choice stays
  SoundManager::SetSoundEnabled(true);
  EXPECT_TRUE(SoundManager::SoundEnabled());
}

TEST(SoundBankTest, EveryGroupTheGameUsesIsRenderedAndMastered) {
  const SoundBank bank = SoundBank::Load();
  const std::vector<std::pair<std::string, int>> groups = {
      {"select", 3},     {"match", 2},  {"button", 2}, {"panelSlide", 1}, {"levelComplete", 1},  {"gameOver", 1},
      {"star", 1},       {"crank", 1},  {"finalCrank", 1}, {"unlock", 4}, {"collectionOpen", 1}, {"collectionClose", 1},
      {"sliderTick", 3}};
  // Keeps the samples of all clips so far, across groups, so a preset copied under another name is
  // found as well.
  std::vector<std::vector<int16_t>> seen;
  for (const auto& [name, count] : groups) {
    ASSERT_TRUE(bank.Has(name)) << name;
    const SoundGroup& g = bank.Group(name);
    ASSERT_EQ(g.SoundCount(), count) << name;
    for (const auto& clip : g.sounds) {
      ASSERT_GT(clip->samples.size(), 100u) << clip->name;
      int peak = 0;
      double energy = 0;
      for (int16_t s : clip->samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        energy += static_cast<double>(s) * s;
      }
      // 0.95 of full scale is about 31,129; the tolerance admits roughly 30,801 to 31,456.
      EXPECT_NEAR(peak / 32767.0, 0.95, 0.01) << clip->name;
      // Loud enough to carry at the quiet volumes play uses: RMS at least a tenth of full scale.
      EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->samples.size())) / 32767.0, 0.1) << clip->name;
      for (const auto& other : seen) EXPECT_NE(other, clip->samples) << clip->name << " repeats another clip";
      seen.push_back(clip->samples);
    }
  }
  // An unknown name gives an empty group and does not throw.
  EXPECT_EQ(bank.Group("nothing").SoundCount(), 0);
}

TEST(SoundBankTest, ABadPresetNamesItsPlace) {
  // The first voice is valid, so the pointer has to single out index 1 and not just the list of
  // voices.
  const auto bad = nlohmann::ordered_json::parse(
      R"({"groups":{"a":{"clips":[{"voices":[{"wave":"sine","length":0.1},{"wave":"kazoo","length":0.1}]}]}}})");
  try {
    SoundBank::FromJson(bad, "sounds.json");
    FAIL();
  } catch (const engine::AssetError& e) {
    EXPECT_EQ(e.Pointer(), "/groups/a/clips/0/voices/1/wave");
  }
}

// NaN, negative and huge values go in together. A tail of 1e9 has to be cut so that the whole clip
// ends at kMaxSeconds, with 0.01 allowed for rounding. A feedback of 5 would make each echo louder
// than the one before.
TEST(SoundSynthTest, NonsenseNumbersRenderFiniteClipsWithinTheCap) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  engine::SynthPreset p;
  p.voices = {{engine::SynthWave::Square, nan, -5, nan, 100, nan, nan, nan},
              {engine::SynthWave::Noise, 1e9f, 0, -2, 0.05f, 0, -1, 1}};
  p.tail = 1e9f;
  p.echoFeedback = 5;
  const auto clip = engine::SoundSynth::Render(p);
  EXPECT_LE(clip->Length(), engine::SoundSynth::kMaxSeconds + 0.01f);
}

// Writes one word per call into a string that belongs to the test, which therefore has to outlive
// this object.
class RecordingVibration : public IVibrationManager {
 public:
  explicit RecordingVibration(std::string& log) : _log(log) {}
  void PlaySoft() override { _log += "soft "; }
  void PlayLight() override { _log += "light "; }
  void PlayMedium() override { _log += "medium "; }
  void PlayHeavy() override { _log += "heavy "; }
  void PlayRigid() override { _log += "rigid "; }
  void PlayDouble() override { _log += "double "; }
  void PlayError() override { _log += "error "; }

 private:
  std::string& _log;
};

TEST(HapticsTest, TheManagerIsMadeOnTheFirstPlayedHapticOnly) {
  Haptics::Reset();
  std::string calls;
  int created = 0;
  Haptics::SetFactory([&] {
    ++created;
    return std::make_unique<RecordingVibration>(calls);
  });
  Haptics::SetEnabled(false);
  Haptics::PlayHaptic(HapticType::Heavy);
  EXPECT_EQ(created, 0);  // a player with haptics off never gets a native object
  Haptics::SetEnabled(true);
  for (int t = 0; t <= 6; ++t) Haptics::PlayHaptic(static_cast<HapticType>(t));
  {
    engine::LogCapture log;
    Haptics::PlayHaptic(static_cast<HapticType>(7));
    EXPECT_TRUE(log.Contains("hapticType")) << log.Text();
  }
  EXPECT_EQ(created, 1);
  EXPECT_EQ(calls, "soft light medium heavy rigid double error ");
  Haptics::Reset();
}

TEST(HapticsTest, DesktopManagerAnnouncesItselfAndLogsWithoutAController) {
  Haptics::Reset();
  engine::LogCapture log;
  engine::Log::SetLevel(engine::LogLevel::Debug);
  Haptics::PlayHaptic(HapticType::Medium);
  EXPECT_TRUE(log.Contains("Creating Default [PC/Mac] Vibration Manager")) << log.Text();
  EXPECT_TRUE(log.Contains("Medium")) << log.Text();
  Haptics::Reset();
}

class RecordingRumble : public engine::RumbleDevice {
 public:
  explicit RecordingRumble(std::vector<float>& strengths) : _strengths(strengths) {}
  // Stores the two motors' strengths as one sum, which is enough to compare haptics without fixing
  // how the strength is split.
  bool Play(float low, float high, int milliseconds) override {
    _strengths.push_back(low + high);
    return milliseconds > 0;
  }

 private:
  std::vector<float>& _strengths;
};

TEST(HapticsTest, DesktopHapticsRumbleAConnectedController) {
  Haptics::Reset();
  std::vector<float> strengths;
  engine::Rumble::SetDevice(std::make_unique<RecordingRumble>(strengths));
  engine::LogCapture quiet;
  Haptics::PlayHaptic(HapticType::Light);
  Haptics::PlayHaptic(HapticType::Heavy);
  Haptics::SetEnabled(false);
  Haptics::PlayHaptic(HapticType::Error);
  ASSERT_EQ(strengths.size(), 2u);
  EXPECT_LT(strengths[0], strengths[1]);  // a heavy haptic is felt more than a light one
  engine::Rumble::Reset();
  Haptics::Reset();
}

}  // namespace
}  // namespace QIV::EngineHelpers
