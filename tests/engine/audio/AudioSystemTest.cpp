/*
 * Exercises the voices beneath the sources: a play request yields a handle, and state, time,
 * volume and pitch are read back through it. The tests reopen the system with other settings,
 * advance it by frames of 1/60 s or render ahead, and check that a handle goes on meaning the
 * voice it was given for. A playing voice survives a change of device, while the handle of a
 * stopped voice must not affect the one that takes its slot.
 */
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "AudioTestClips.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

using AudioSystemTest = hftest::RuntimeTest;

TEST_F(AudioSystemTest, NoDeviceFallsBackToTheNullDeviceWithOneWarning) {
    AudioSystem& audio = AudioSystem::Get();
    VoiceId v = audio.Play({.clip = hftest::ToneClip("hum", 2.0f), .volume = 0.5f, .loop = true});
    Frames(30);
    // Capturing starts just before Open, so the single entry belongs to the device that could not
    // be opened.
    Log::Capture log;
    audio.Open({.device = AudioDeviceKind::OpenAL, .deviceName = "hf-no-such-device"});
    EXPECT_TRUE(audio.isNullDevice());
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_TRUE(log.Contains("hf-no-such-device"));
    EXPECT_TRUE(audio.isPlaying(v)) << "voices carry over to the fallback device";
    EXPECT_NEAR(audio.time(v), 0.5, 1e-3);
    Frames(30);
    EXPECT_NEAR(audio.time(v), 1.0, 1e-3);
}

TEST_F(AudioSystemTest, MuteAndApplicationPauseKeepVoiceStates) {
    AudioSystem& audio = AudioSystem::Get();
    audio.Open({.mute = true});
    EXPECT_TRUE(audio.muted());
    VoiceId v = audio.Play({.clip = hftest::ToneClip("hum", 2.0f)});
    Frames(30);
    EXPECT_NEAR(audio.time(v), 0.5, 1e-3) << "a muted device still advances what plays";
    audio.SetPaused(true);
    Frames(30);
    // Pausing the application does not pause the voice: it still counts as playing and only its
    // clock stands still.
    EXPECT_TRUE(audio.isPlaying(v));
    EXPECT_NEAR(audio.time(v), 0.5, 1e-3) << "nothing advances while the application is paused";
    audio.SetPaused(false);
    Frames(30);
    EXPECT_NEAR(audio.time(v), 1.0, 1e-3);
}

TEST_F(AudioSystemTest, StaleHandlesReadAsStoppedAndVoicesAreLimited) {
    AudioSystem& audio = AudioSystem::Get();
    audio.Open({.maxVoices = 2});
    auto clip = hftest::ToneClip("tick", 0.1f);
    VoiceId a = audio.Play({.clip = clip});
    VoiceId b = audio.Play({.clip = clip});
    // `a` and `b` fill the limit of two, so a third request gets an empty handle, as does a
    // request without a clip.
    EXPECT_FALSE(audio.Play({.clip = clip})) << "every voice busy";
    EXPECT_FALSE(audio.Play({.clip = nullptr}));
    audio.Stop(a);
    VoiceId c = audio.Play({.clip = clip, .pitch = 0.5f});
    ASSERT_TRUE(c);
    EXPECT_EQ(c.index, a.index) << "the slot is reused";
    // Equal indices do not make equal handles; something besides the index tells the two plays
    // apart.
    EXPECT_EQ(audio.state(a), VoiceState::Stopped) << "the old handle does not reach the new voice";
    // Both calls use the stale handle, so `c` must stay playing at its default volume of 1.
    audio.Pause(a);
    audio.SetVolume(a, 0.1f);
    EXPECT_EQ(audio.state(c), VoiceState::Playing);
    EXPECT_FLOAT_EQ(audio.volume(c), 1.0f);
    // 7 frames are 0.117 s, past the end of `b` at 0.1 s. At half pitch `c` has covered only 0.058
    // s.
    Frames(7);
    EXPECT_FALSE(audio.isPlaying(b));
    EXPECT_TRUE(audio.isPlaying(c));
}

}  // namespace

namespace {

// The game's mix for a recording: each playing voice from where it stands, at its volume and
// pitch, to its end; the output's mute does not silence it.
TEST_F(AudioSystemTest, MixAheadRendersThePlayingVoicesFromWhereTheyStand) {
    AudioSystem& audio = AudioSystem::Get();
    audio.Open({.mute = true});
    std::vector<int16_t> ramp(1000);  // 0.1 s at 10 kHz, rising by 16 a sample
    // The highest value is 999 * 16 = 15984, within int16_t. As each value gives its own position,
    // an output level tells which clip sample was read.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 16);
    auto clip = AudioClip::Create("ramp", ramp, 1, 10000);
    VoiceId v = audio.Play({.clip = clip, .volume = 0.5f});
    std::vector<float> out;
    audio.MixAhead(0.2, 10000, out);
    ASSERT_EQ(out.size(), 4000u);  // stereo, 0.2 s
    // Left and right alternate, so frame 500 is at index 1000. Output and clip share one rate, so
    // it is clip sample 500: 8000 * 0.5 / 32768 = 0.122.
    EXPECT_NEAR(out[2 * 500], 500 * 16 * 0.5f / 32768, 1e-5);
    EXPECT_EQ(out[2 * 500], out[2 * 500 + 1]);  // mono to both sides
    EXPECT_EQ(out[2 * 1500], 0.0f);             // past the clip's end
    audio.SetPitch(v, 2.0f);
    audio.SetTime(v, 0.02);
    std::vector<float> fast;
    audio.MixAhead(0.01, 10000, fast);
    // 0.02 s is clip sample 200, and frame 10 at pitch 2 lies 20 further on: sample 220.
    EXPECT_NEAR(fast[2 * 10], (200 + 20) * 16 * 0.5f / 32768, 1e-5);  // two clip samples a step
    audio.Pause(v);
    std::vector<float> none;
    audio.MixAhead(0.01, 10000, none);
    // A paused voice adds nothing, but the buffer is still filled. The ramp has no negative
    // values, so a maximum of zero is enough to show silence.
    EXPECT_EQ(*std::max_element(none.begin(), none.end()), 0.0f);
}

}  // namespace
