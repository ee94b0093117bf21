/*
 * Drives a source through play, pause, stop, loop, pitch and one-shots, and reads the outcome both
 * from the source and from the audio system that holds its voices. Playback moves with stepped
 * frames of 1/60 s of game time, so 30 frames put a clip at 0.5 s. The null device follows those
 * frames closely enough for tight tolerances and needs no sound hardware. Two tests also read the
 * trace events that the calls leave behind.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "AudioTestClips.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

class AudioSourceTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        go = GameObject::Create("Speaker");
        source = go->AddComponent<AudioSource>();
        // A one-second tone: at pitch 1 it takes 60 frames, and the frame counts in the tests are
        // chosen around that.
        source->SetClip(hftest::ToneClip("tone", 1.0f));
    }
    AudioSystem& audio() { return AudioSystem::Get(); }
    GameObject* go = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, HeadlessRunsOnTheNullDevice) {
    EXPECT_TRUE(audio().isNullDevice());
    EXPECT_EQ(audio().deviceName(), "null");
}

TEST_F(AudioSourceTest, PlayPauseUnpauseAndClipEndFollowGameFrames) {
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Frames(30);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // isPlaying is false for a paused source as well as for an ended one; the voice's state tells
    // them apart.
    EXPECT_EQ(audio().state(source->voice()), VoiceState::Paused);
    Frames(30);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f) << "a paused source keeps its place";

    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // 30 + 28 = 58 frames stop just short of the end, and the three further down make 61, just
    // past it. Nothing rests on what happens exactly at frame 60.
    Frames(28);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 28.0f / 60.0f + 0.5f, 1e-3f);
    Frames(3);
    EXPECT_FALSE(source->isPlaying()) << "a clip that is not looping ends by itself";
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(audio().activeVoices(), 0);

    source->UnPause();
    EXPECT_FALSE(source->isPlaying()) << "UnPause does not restart an ended clip";
}

TEST_F(AudioSourceTest, StopAndLoop) {
    source->SetLoop(true);
    source->Play();
    // 90 frames are 1.5 s: one full pass and half of the next.
    Frames(90);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f) << "a loop wraps to the start";
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio().activeVoices(), 0);
    // After Stop there is no voice left to resume, so this pair must not bring the sound back.
    source->Pause();
    source->UnPause();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PitchScalesPlaybackAndVolumeReachesTheVoice) {
    source->SetPitch(2.0f);
    source->SetVolume(0.25f);
    source->Play();
    EXPECT_FLOAT_EQ(audio().volume(source->voice()), 0.25f);
    EXPECT_FLOAT_EQ(audio().pitch(source->voice()), 2.0f);
    Frames(15);
    // 15 frames are 0.25 s, which pitch 2 turns into 0.5 s of clip.
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    source->SetPitch(0.5f);
    source->SetVolume(0.75f);
    EXPECT_FLOAT_EQ(audio().volume(source->voice()), 0.75f) << "a playing voice takes a new volume at once";
    Frames(30);
    // The new pitch counts from here on and does not rescale the position already reached: 0.5 +
    // 0.5 * 0.5 = 0.75 s.
    EXPECT_NEAR(source->time(), 0.75f, 1e-3f);
    // The last 0.25 s takes 30 frames at half speed; the 31st goes past the end.
    Frames(31);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheStartCuttingOffThePreviousPlay) {
    Trace::Capture trace;
    source->Play();
    Frames(40);
    source->Play();
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(audio().activeVoices(), 1);
    // The first play had 20 frames left when it was cut off, so being alive after 50 more shows
    // that the second began at zero.
    Frames(50);
    EXPECT_TRUE(source->isPlaying()) << "the restarted clip plays its full length";
    ASSERT_EQ(trace.Count("audio.play"), 2);
    // The restart ends the first play as a stop, not as a clip that ran out. The second is still
    // running, which leaves one stop for two plays.
    ASSERT_EQ(trace.Count("audio.stop"), 1);
    for (auto& e : trace.events()) {
        if (e["event"] == "audio.stop") {
            EXPECT_EQ(e["reason"], "stop");
        }
    }

    auto other = hftest::ToneClip("other", 0.5f);
    source->SetClip(other);
    EXPECT_FALSE(source->isPlaying()) << "a new clip stops the old one";
    source->Play();
    EXPECT_EQ(audio().clip(source->voice()), other.get());
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheClipAndStopWithIt) {
    source->Play();
    source->PlayOneShot(hftest::ToneClip("blip", 0.2f), 0.5f);
    source->PlayOneShot(hftest::ToneClip("blip", 0.2f));
    EXPECT_EQ(audio().activeVoices(), 3);
    // A blip lasts 0.2 s, or 12 frames, so both are over after 20, while the clip is only a third
    // through.
    Frames(20);
    EXPECT_EQ(audio().activeVoices(), 1) << "one-shots end by themselves";
    source->PlayOneShot(hftest::ToneClip("blip", 0.2f));
    source->Stop();
    EXPECT_EQ(audio().activeVoices(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWithTheObjectAndDisablingStops) {
    GameObject* g = GameObject::Create("Jukebox");
    // The object is inactive while it gets its component and clip, so the waking further down
    // finds a clip to play.
    g->SetActive(false);
    auto* s = g->AddComponent<AudioSource>();
    s->SetClip(hftest::ToneClip("song", 2.0f));
    EXPECT_FALSE(s->isPlaying());
    g->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    g->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // Starts the song again, so that the destruction meets a playing voice. At 2 s it cannot end
    // by itself within the one frame stepped.
    g->SetActive(true);
    Object::Destroy(g);
    Frames(1);
    EXPECT_EQ(audio().activeVoices(), 0) << "a destroyed source leaves nothing playing";
}

TEST_F(AudioSourceTest, EveryPlayPauseResumeStopIsTraced) {
    Trace::Capture trace;
    // Neither setter leaves an event of its own, as the list of exactly four names shows; their
    // values travel with "audio.play".
    source->SetPitch(1.5f);
    source->SetVolume(0.5f);
    source->Play();
    source->Pause();
    source->UnPause();
    source->Stop();
    std::vector<std::string> names;
    for (auto& e : trace.events()) names.push_back(e["event"]);
    EXPECT_EQ(names, (std::vector<std::string>{"audio.play", "audio.pause", "audio.resume", "audio.stop"}));
    auto& play = trace.events().front();
    EXPECT_EQ(play["clip"], "tone");
    EXPECT_FLOAT_EQ(play["pitch"].get<float>(), 1.5f);
    EXPECT_FLOAT_EQ(play["volume"].get<float>(), 0.5f);
    EXPECT_EQ(play["source"], "Speaker");
}

}  // namespace
