// The sound device rests while nothing plays and opens again for the next sound (SDL's dummy
// driver, which mixes in real time like a sound card but plays nowhere), and a clip plays at its
// pitch: twice the pitch, half the time.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/AudioClip.h"
#include "engine/sdl/SdlAudioBackend.h"

namespace {

using engine::SdlAudioBackend;
using Clock = std::chrono::steady_clock;

// Ticks as a frame loop would until the voice stops or the time is up; the seconds it played, or
// a negative number when it had not stopped by then.
double PlaysOut(SdlAudioBackend& device, engine::VoiceId voice, double seconds) {
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration<double>(seconds);
  while (device.IsPlaying(voice)) {
    if (Clock::now() > end) return -1;
    device.Tick(0.005);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(SoundDeviceRest, RestsWhenSilentOpensForTheNextSoundAndPlaysAtItsPitch) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudioBackend device(/*lingerSeconds=*/0.1);
  if (!device.Open()) {
    GTEST_SKIP() << "SDL has no dummy audio driver";
  }
  const engine::VoiceId voice = device.CreateVoice();
  ASSERT_NE(voice, 0);
  const auto clip = engine::AudioClip::Tone("beep", 440, 0.3f);

  device.Play(voice, clip, 1, 1, false);
  const double due = device.SecondsUntilDue();
  EXPECT_GT(due, 0.3);  // told when the sound ends, and the linger after it
  EXPECT_LE(due, 0.41);
  const double atPitch1 = PlaysOut(device, voice, 3);
  ASSERT_GT(atPitch1, 0.2);
  device.Tick(0.2);  // past the linger with nothing playing
  EXPECT_FALSE(device.DeviceOpen());
  EXPECT_TRUE(std::isinf(device.SecondsUntilDue()));  // resting: nothing to wake for

  // Played on a resting device, a sound opens it again and ends on its own, in half the time at
  // twice the pitch.
  device.Play(voice, clip, 1, 2, false);
  EXPECT_TRUE(device.DeviceOpen());
  EXPECT_TRUE(device.IsPlaying(voice));
  const double atPitch2 = PlaysOut(device, voice, 3);
  ASSERT_GT(atPitch2, 0);
  EXPECT_LT(atPitch2, atPitch1 * 0.75);

  // A loop keeps the device open without asking for ticks.
  device.Play(voice, clip, 1, 1, true);
  device.Tick(1.0);
  EXPECT_TRUE(device.DeviceOpen());
  EXPECT_TRUE(std::isinf(device.SecondsUntilDue()));
  EXPECT_TRUE(device.IsPlaying(voice));
  device.Stop(voice);
}

}  // namespace
