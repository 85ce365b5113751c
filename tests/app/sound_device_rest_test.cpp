// The sound device rests while nothing plays and wakes for the next sound (OpenAL Soft's null
// device, which mixes in real time like a sound card but plays nowhere).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/AudioClip.h"
#include "engine/sdl/OpenAlAudioBackend.h"

namespace {

using engine::OpenAlAudioBackend;

// Ticks as a frame loop would until the voice stops or the time is up; true if it stopped.
bool PlaysOut(OpenAlAudioBackend& device, engine::VoiceId voice, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (device.IsPlaying(voice)) {
    if (std::chrono::steady_clock::now() > end) return false;
    device.Tick(0.005);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(SoundDeviceRest, RestsWhenSilentAndPlaysTheNextSoundToItsEnd) {
  OpenAlAudioBackend::PrepareToOpen();
  OpenAlAudioBackend device;
  if (!device.Open()) {
    GTEST_SKIP() << "no OpenAL device (run with ALSOFT_DRIVERS=null)";
  }
  const engine::VoiceId voice = device.CreateVoice();
  ASSERT_NE(voice, 0);
  const auto clip = engine::AudioClip::Tone("beep", 440, 0.15f);

  device.Play(voice, clip, 1, 1, false);
  const double due = device.SecondsUntilDue();
  EXPECT_GT(due, 0.05);  // told when the sound ends
  EXPECT_LE(due, 0.16);
  ASSERT_TRUE(PlaysOut(device, voice, 2));
  device.Tick(0.005);
  EXPECT_TRUE(std::isinf(device.SecondsUntilDue()));  // resting: nothing to wake for

  // Played on a resting device, a sound runs again and ends on its own.
  device.Play(voice, clip, 1, 1, false);
  EXPECT_TRUE(device.IsPlaying(voice));
  EXPECT_TRUE(PlaysOut(device, voice, 2));

  // A loop keeps the device awake without asking for ticks.
  device.Play(voice, clip, 1, 1, true);
  device.Tick(0.005);
  EXPECT_TRUE(std::isinf(device.SecondsUntilDue()));
  EXPECT_TRUE(device.IsPlaying(voice));
  device.Stop(voice);
}

}  // namespace
