/*
 * Drives the audio manager in a headless runtime and checks it at three levels: what its calls
 * return and store, the state of its two sources, and the volume of the voices in the audio
 * system. Stored and voice volumes are read separately because the setting switches silence a
 * voice without changing the volume the manager keeps. The store test does without the fixture and
 * opens two runtimes in turn on one data folder to show that the switches persist.
 */
#include "game/audio/NelAudioManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Trace.h"
#include "game/audio/AudioService.h"
#include "game/framework/SettingSwitches.h"
#include "libs/cuesheet/CueLibrary.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::AudioSource;
using engine::AudioSystem;
using engine::GameObject;
using hayfield::NelAudioManager;
using hayfield::SettingSwitch;
using hayfield::SettingSwitches;

// The manager on an object with its two sources as children, as the shipped scene has it.
class NelAudioManagerTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        GameObject* go = GameObject::Create("AudioManager");
        // The object stays inactive until the end of the setup, so the manager does not become
        // active before both of its sources are assigned.
        go->SetActive(false);
        auto source = [go](const char* name) {
            GameObject* child = GameObject::Create(name);
            child->transform()->SetParent(go->transform(), false);
            auto* s = child->AddComponent<AudioSource>();
            s->SetPlayOnAwake(false);
            return s;
        };
        manager = go->AddComponent<NelAudioManager>();
        manager->seSource = source("SE");
        manager->bgmSource = source("BGM");
        go->SetActive(true);
    }
    // Reads the voice rather than the source, so muting shows up as 0. The voice is looked up at
    // each call because a new effect plays on a new one.
    static float VoiceVolume(AudioSource* s) { return AudioSystem::Get().volume(s->voice()); }
    NelAudioManager* manager = nullptr;
};

TEST_F(NelAudioManagerTest, TheSameMusicIsNotRestartedWhilePlayingOrPausedButIsAfterStop) {
    engine::Trace::Capture trace;
    EXPECT_TRUE(manager->PlayBGM("home"));
    EXPECT_TRUE(manager->IsBGMPlaying());
    // Half a second at 60 frames per second, which leaves a margin over the 0.4 checked below.
    Frames(30);
    float t = manager->BgmSource()->time();
    EXPECT_GT(t, 0.4f);
    // No frame is stepped from here until the music is stopped, so a changed time could only come
    // from the calls themselves.
    EXPECT_FALSE(manager->PlayBGM("home"));
    EXPECT_FLOAT_EQ(manager->BgmSource()->time(), t);  // not restarted

    manager->PauseBGM();
    // Paused music still counts as the current one: asking for it again neither restarts nor
    // resumes it.
    EXPECT_FALSE(manager->PlayBGM("home"));
    EXPECT_FALSE(manager->IsBGMPlaying());  // still paused
    manager->UnPauseBGM();
    EXPECT_TRUE(manager->IsBGMPlaying());
    EXPECT_FLOAT_EQ(manager->BgmSource()->time(), t);

    // After a stop the same name starts anew. That makes two audio.play events, one for each call
    // so far that returned true.
    manager->StopBGM();
    EXPECT_EQ(manager->BgmSource()->clip(), nullptr);
    EXPECT_TRUE(manager->PlayBGM("home"));
    EXPECT_EQ(trace.Count("audio.play"), 2);

    // A name without a clip: the source is left empty and the call still says it started.
    engine::Log::Capture quiet;
    EXPECT_TRUE(manager->PlayBGM("no_such_music"));
    EXPECT_EQ(manager->BgmSource()->clip(), nullptr);
    // A true result from PlayBGM therefore does not prove that music sounds; this query tells.
    EXPECT_FALSE(manager->IsBGMPlaying());
}

TEST_F(NelAudioManagerTest, AnEffectCutsOffTheOneBeforeAndVolumesApplyAtOnce) {
    // Looped, so the hum cannot run out by itself and its end below must come from the next
    // effect.
    manager->PlaySE("mower_hum", true);
    engine::VoiceId first = manager->SESource()->voice();
    ASSERT_TRUE(AudioSystem::Get().isPlaying(first));
    manager->SetSEVolume(0.5f);
    EXPECT_FLOAT_EQ(AudioSystem::Get().volume(first), 0.5f);

    manager->PlaySE("hit");
    EXPECT_FALSE(AudioSystem::Get().isPlaying(first));
    EXPECT_EQ(manager->SESource()->clip()->name(), "hit");
    EXPECT_FLOAT_EQ(VoiceVolume(manager->SESource()), 0.5f);  // later effects at the new volume
    // The loop setting of the hum must not carry over to an effect started without it.
    EXPECT_FALSE(manager->SESource()->loop());

    engine::Log::Capture quiet;
    manager->PlaySE("no_such_effect");  // nothing changes
    // Unlike PlayBGM, which empties its source for an unknown name, PlaySE leaves the last clip in
    // place.
    EXPECT_EQ(manager->SESource()->clip()->name(), "hit");
    manager->StopSE();
    EXPECT_FALSE(manager->SESource()->isPlaying());

    manager->PlayBGM("home");
    manager->SetBgmVolume(0.25f);
    EXPECT_FLOAT_EQ(VoiceVolume(manager->BgmSource()), 0.25f);
}

TEST_F(NelAudioManagerTest, SwitchesMuteTheSourcesAndKeepTheVolumes) {
    manager->PlayBGM("home");
    manager->PlaySE("mower_hum", true);
    manager->SetSEVolume(0.8f);

    SettingSwitches::Set(SettingSwitch::Music, false);
    EXPECT_FLOAT_EQ(VoiceVolume(manager->BgmSource()), 0.0f);
    EXPECT_FLOAT_EQ(VoiceVolume(manager->SESource()), 0.8f);
    EXPECT_FLOAT_EQ(manager->BgmVolume(), 1.0f);
    EXPECT_TRUE(manager->IsBGMPlaying());  // plays on in silence

    SettingSwitches::Set(SettingSwitch::Sound, false);
    EXPECT_FLOAT_EQ(VoiceVolume(manager->SESource()), 0.0f);
    // An effect started while the sound is off must be silent too, not just the voice that was
    // playing when the switch changed.
    manager->PlaySE("hit");
    EXPECT_FLOAT_EQ(VoiceVolume(manager->SESource()), 0.0f);
    EXPECT_FLOAT_EQ(manager->SeVolume(), 0.8f);

    SettingSwitches::Set(SettingSwitch::Music, true);
    SettingSwitches::Set(SettingSwitch::Sound, true);
    EXPECT_FLOAT_EQ(VoiceVolume(manager->BgmSource()), 1.0f);
    // Back to the stored 0.8, not to full volume.
    EXPECT_FLOAT_EQ(VoiceVolume(manager->SESource()), 0.8f);
}

TEST(SettingSwitchesStore, SwitchesDefaultOnAndSurviveARestart) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hf-switches-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto options = hftest::HeadlessOptions();
    options.dataDir = dir.string();
    {
        // Each block ends its runtime before the next one begins, so the pair acts as a restart of
        // the app on the same folder.
        engine::Runtime rt(options);
        for (SettingSwitch s : {SettingSwitch::Sound, SettingSwitch::Music, SettingSwitch::Vibration}) EXPECT_TRUE(SettingSwitches::IsOn(s));
        engine::Trace::Capture trace;
        SettingSwitches::Set(SettingSwitch::Music, false);
        SettingSwitches::Set(SettingSwitch::Vibration, false);
        EXPECT_EQ(trace.Count("SettingWritten"), 2);  // written at once
        // Closed in both blocks before the folder is opened again or deleted.
        engine::PlayerPrefs::Close();
    }
    {
        engine::Runtime rt(options);
        EXPECT_TRUE(SettingSwitches::IsOn(SettingSwitch::Sound));
        EXPECT_FALSE(SettingSwitches::IsOn(SettingSwitch::Music));
        EXPECT_FALSE(SettingSwitches::IsOn(SettingSwitch::Vibration));
        // The default passed is 1, so a 0 can only be the stored value.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Music", 1), 0);
        engine::PlayerPrefs::Close();
    }
    fs::remove_all(dir);
}

TEST_F(NelAudioManagerTest, TheSoundSwitchAlsoMutesTheCueSheetLibrary) {
    // The muted state is static and not part of the fixture, so it is set to a known value before
    // the switch is tried.
    cuesheet::CueLibrary::SetMuted(false);
    GameObject* go = GameObject::Create("AudioService");
    go->AddComponent<hayfield::AudioService>();
    // Gives the new component a frame to run before the switch changes.
    Frames(1);
    SettingSwitches::Set(SettingSwitch::Sound, false);
    EXPECT_TRUE(cuesheet::CueLibrary::muted());
    SettingSwitches::Set(SettingSwitch::Sound, true);
    EXPECT_FALSE(cuesheet::CueLibrary::muted());
}

}  // namespace
