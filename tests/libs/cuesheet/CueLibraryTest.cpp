/*
 * Exercises the cue library with a small sheet and generated tones: limits, pausing, muting,
 * pitch, fades, ownership, tracing and strict parsing. The fixture stores the tones as resources,
 * parses the sheet, sets up the library and creates one controller, through which the tests play
 * tracks and receive a handle, or none if refused. Time passes only through Frames at 1/60 s a
 * step, so the expected positions and endings follow from frame counts. The parsing tests at the
 * end need no runtime.
 */
#include "libs/cuesheet/CueLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Trace.h"
#include "tests/support/RuntimeFixture.h"

using namespace cuesheet;

namespace {

// Mono 16-bit sine at 22050 Hz, well below full scale at a peak of 4000. The sample count is cut
// to a whole number: 0.25 s gives 5512.5, so 5512 samples.
std::shared_ptr<engine::AudioClip> Tone(const std::string& name, float seconds) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(4000 * std::sin(0.1 * static_cast<double>(i)));
    return engine::AudioClip::Create(name, std::move(s), 1, 22050);
}

// Track indices of the sheet below.
enum { HUM, HIT, POP, JINGLE, SILENT, MISSING };

// The sheet's limits are chosen to be reached one at a time: two plays of hit, three in category
// SE, six overall. hum, jingle, silent and missing name no category and so count only towards the
// total.
class CueLibraryTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The clips must be stored under the paths the sheet names before any track is played;
        // Test/nothing-here is deliberately left out.
        engine::Resources::Store("Test/hum", Tone("hum", 1.0f));
        engine::Resources::Store("Test/hit", Tone("hit", 0.5f));
        engine::Resources::Store("Test/pop", Tone("pop", 0.25f));
        engine::Resources::Store("Test/jingle", Tone("jingle", 2.0f));
        std::string error;
        sheet = CueSheet::Parse(nlohmann::json::parse(R"({
            "name": "Test",
            "cues": [{ "name": "SE", "tracks": [
                {"name": "hum", "clip": "Test/hum", "volume": 0.5, "loop": true, "limit": 1, "onLimit": "replaceOldest"},
                {"name": "hit", "clip": "Test/hit", "limit": 2, "category": "SE"},
                {"name": "pop", "clip": "Test/pop", "category": "SE"},
                {"name": "jingle", "clip": "Test/jingle", "pitch": 1.0},
                {"name": "silent"},
                {"name": "missing", "clip": "Test/nothing-here"}
            ]}]})"), "Test.json", error);
        ASSERT_TRUE(sheet) << error;
        LibrarySettings settings;
        settings.maxPlayingTracks = 6;
        settings.categories = {{"SE", 3}};
        // The callback records the name of each sheet reported unused, which lets a test see
        // exactly when the last controller lets go.
        CueLibrary::Setup(settings, [this](const CueSheet& s) { unused.push_back(s.name); });
        cues = CueLibrary::CreateCueController(sheet, 0);
        ASSERT_TRUE(cues);
    }
    void TearDown() override {
        // The controller goes before the runtime: releasing it stops its tracks and may call back
        // into the fixture, so both must still exist.
        cues.reset();
        RuntimeTest::TearDown();
    }
    std::shared_ptr<CueSheet> sheet;
    std::unique_ptr<CueController> cues;
    std::vector<std::string> unused;
};

TEST_F(CueLibraryTest, LimitsRefusePlaysAndReturnNone) {
    engine::Trace::Capture trace;
    auto a = cues->Play(HIT), b = cues->Play(HIT);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(cues->Play(HIT)) << "the track's own limit of 2";
    EXPECT_TRUE(a->IsPlaying() && b->IsPlaying()) << "refusing leaves the playing tracks alone";
    // Two hits and this pop fill category SE, so the next pop is refused although pop has no limit
    // of its own.
    ASSERT_TRUE(cues->Play(POP));
    EXPECT_FALSE(cues->Play(POP)) << "category SE allows 3";
    EXPECT_EQ(CueLibrary::playingTrackCount("SE"), 3);

    a->Stop();
    EXPECT_TRUE(cues->Play(POP)) << "a stopped track frees its place at once";

    // SE holds hit, pop and pop after the stop. Two jingles and a hum bring the total to 6, so the
    // next jingle meets the global limit alone.
    ASSERT_TRUE(cues->Play(JINGLE));
    ASSERT_TRUE(cues->Play(JINGLE));
    ASSERT_TRUE(cues->Play(HUM));
    EXPECT_EQ(CueLibrary::playingTrackCount(), 6);
    EXPECT_FALSE(cues->Play(JINGLE)) << "the global limit of 6";

    std::vector<std::string> reasons;
    for (auto& e : trace.events())
        if (e["event"] == "cue.refused") {
            reasons.push_back(e["reason"]);
        }
    EXPECT_EQ(reasons, (std::vector<std::string>{"track limit", "category limit", "global limit"}));

    // 31 frames are about 0.517 s, past the 0.5 s hit and the 0.25 s pops. The 2 s jingles and the
    // looping hum play on, but they are not in SE.
    Frames(31);
    EXPECT_EQ(CueLibrary::playingTrackCount("SE"), 0) << "ended tracks leave the counts";
    EXPECT_TRUE(cues->Play(HIT));
}

TEST_F(CueLibraryTest, ReplaceOldestStopsTheEarlierPlayOfTheTrack) {
    auto first = cues->Play(HUM);
    Frames(10);
    auto second = cues->Play(HUM);
    ASSERT_TRUE(first && second);
    // hum allows one play with replaceOldest, so the new play is let in and the earlier one gives
    // way, where hit would have refused it.
    EXPECT_EQ(first->state(), TrackState::Stopped);
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_EQ(cues->playingCount(), 1);
}

TEST_F(CueLibraryTest, PausedAndResumedAndSafeAfterItsEnd) {
    auto t = cues->Play(HIT);
    ASSERT_TRUE(t);
    Frames(6);
    t->Pause();
    EXPECT_TRUE(t->IsPaused());
    EXPECT_FALSE(t->IsPlaying());
    Frames(60);
    // Six frames before the pause make 0.1 s; the 60 paused frames add nothing.
    EXPECT_NEAR(t->time(), 0.1f, 1e-3f);
    EXPECT_EQ(t->state(), TrackState::Paused) << "a paused track does not end";
    t->Resume();
    EXPECT_TRUE(t->IsPlaying());
    // 25 more frames bring the played time to about 0.517 s, just past the clip's 0.5 s.
    Frames(25);
    EXPECT_EQ(t->state(), TrackState::Stopped);
    // A copy of the handle refers to the same ended track, so it too must report not playing and
    // time 0.
    TrackController copy = *t;
    t->Pause();
    t->Resume();
    t->SetPitch(2);
    t->SetVolume(0.1f);
    t->Stop(1.0f);
    EXPECT_FALSE(copy.IsPlaying());
    EXPECT_EQ(copy.time(), 0.0f);
    EXPECT_EQ(engine::AudioSystem::Get().activeVoices(), 0) << "calls on an ended track touch no other voice";
}

TEST_F(CueLibraryTest, MutedTracksPlayOnSilentlyAndKeepTheirVolumes) {
    auto hum = cues->Play(HUM);
    ASSERT_TRUE(hum);
    CueLibrary::SetMuted(true);
    EXPECT_TRUE(CueLibrary::muted());
    // gain is what is heard and volume what was asked for; muting zeroes the first and leaves the
    // second, which is how unmuting can restore each track.
    EXPECT_FLOAT_EQ(hum->gain(), 0.0f);
    EXPECT_FLOAT_EQ(hum->volume(), 0.5f);
    auto hit = cues->Play(HIT);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->IsPlaying());
    EXPECT_FLOAT_EQ(hit->gain(), 0.0f);
    hit->SetVolume(0.8f);  // remembered, still silent
    EXPECT_FLOAT_EQ(hit->gain(), 0.0f);
    CueLibrary::SetMuted(false);
    EXPECT_FLOAT_EQ(hum->gain(), 0.5f);
    EXPECT_FLOAT_EQ(hit->gain(), 0.8f);
    hum->Stop(1.0f);  // a fade after the mute still starts from the volume
    Frames(30);
    // Half of a 1 s fade from 0.5 leaves 0.25. One frame changes the gain by about 0.008, so the
    // tolerance allows for two frames either way.
    EXPECT_NEAR(hum->gain(), 0.25f, 0.02f);
}

TEST_F(CueLibraryTest, PitchWrittenIntoTheSheetIsUsedByTheNextPlay) {
    auto before = cues->Play(JINGLE);
    // Writes to the shared sheet entry, not to a playing track, so only plays started afterwards
    // pick it up.
    cues->track(JINGLE)->pitch = 1.5f;
    auto after = cues->Play(JINGLE);
    ASSERT_TRUE(before && after);
    EXPECT_FLOAT_EQ(before->pitch(), 1.0f) << "a playing track keeps the pitch it started with";
    EXPECT_FLOAT_EQ(after->pitch(), 1.5f);
    Frames(60);
    // Time is the position in the clip: 60 frames at pitch 1.5 advance it by 1.5 s, still short of
    // jingle's 2 s end.
    EXPECT_NEAR(after->time(), 1.5f, 1e-3f);
    EXPECT_FLOAT_EQ(cues->Play(JINGLE)->pitch(), 1.5f) << "the pitch stays in the sheet";
}

TEST_F(CueLibraryTest, NoControllerForBadIndexOrMissingClip) {
    engine::Log::Capture log;
    // 6 is the first index past the last track. SILENT exists but has no clip, while MISSING names
    // one that cannot be loaded.
    for (int index : {-1, 6, 100, int(SILENT), int(MISSING)}) EXPECT_FALSE(cues->Play(index)) << index;
    EXPECT_FALSE(cues->Play(MISSING));
    // MISSING was played twice, once in the loop and once after it. A total of one also means that
    // the bad indices and the track without a clip raise no warning.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "a missing clip is reported once";
    EXPECT_TRUE(log.Contains("Test/nothing-here"));
    EXPECT_EQ(CueLibrary::playingTrackCount(), 0);
    EXPECT_FALSE(cues->Play("no such name"));
    EXPECT_EQ(cues->Play("pop")->trackIndex(), POP);
    // The sheet has a single cue, so index 1 is out of range.
    EXPECT_EQ(CueLibrary::CreateCueController(sheet, 1), nullptr);
}

TEST_F(CueLibraryTest, ForceLoopAndStopAllWithFade) {
    // The second argument overrides the sheet, where hit does not loop.
    auto hit = cues->Play(HIT, true);
    auto hum = cues->Play(HUM);
    ASSERT_TRUE(hit && hum);
    Frames(60);
    EXPECT_TRUE(hit->IsPlaying()) << "forced to loop past its 0.5 s";
    cues->StopAll(0.5f);
    // 15 frames are 0.25 s, halfway through the fade, so both voices still sound. The 16 that
    // follow make 31 frames, just past 0.5 s.
    Frames(15);
    EXPECT_TRUE(hum->IsPlaying());
    EXPECT_EQ(engine::AudioSystem::Get().activeVoices(), 2) << "fading out";
    Frames(16);
    EXPECT_EQ(hum->state(), TrackState::Stopped);
    EXPECT_EQ(hit->state(), TrackState::Stopped);
}

TEST_F(CueLibraryTest, ReleasingTheControllerStopsItsTracksAndReportsTheSheetUnused) {
    // Both controllers share the sheet and cue but own their plays separately, so dropping one
    // stops hum and leaves jingle running.
    auto other = CueLibrary::CreateCueController(sheet, 0);
    auto mine = cues->Play(HUM);
    auto theirs = other->Play(JINGLE);
    cues.reset();
    EXPECT_EQ(mine->state(), TrackState::Stopped);
    EXPECT_TRUE(theirs->IsPlaying());
    EXPECT_TRUE(unused.empty()) << "another controller still uses the sheet";
    other.reset();
    EXPECT_EQ(unused, std::vector<std::string>{"Test"});
    EXPECT_EQ(engine::AudioSystem::Get().activeVoices(), 0);
}

TEST_F(CueLibraryTest, PlaysAreTracedWithTrackAndPitch) {
    engine::Trace::Capture trace;
    cues->track(POP)->pitch = 2.0f;
    cues->Play(POP)->Pause();
    // Exactly two events: changing the pitch in the sheet is not traced, only the play and the
    // pause are.
    ASSERT_EQ(trace.events().size(), 2u);
    auto& play = trace.events()[0];
    EXPECT_EQ(play["event"], "audio.play");
    EXPECT_EQ(play["track"], POP);
    EXPECT_EQ(play["trackName"], "pop");
    EXPECT_FLOAT_EQ(play["pitch"].get<float>(), 2.0f);
    EXPECT_EQ(trace.events()[1]["event"], "audio.pause");
}

TEST(CueSheetParse, MalformedSheetsAreRefusedWithTheirPlace) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Messages lead from the file through each list index to the key, then give the problem. They
    // are matched as substrings, so some cases leave out the front of that path.
    for (const Case& c : {
             Case{R"([])", "Bad.json: expected an object"},
             Case{R"({"name": "x"})", "Bad.json: cues: missing"},
             Case{R"({"cues": {}})", "Bad.json: cues: expected a list"},
             Case{R"({"cues": [{"tracks": [{"clip": "SE/a"}]}]})", "Bad.json: cues[0]: tracks[0]: name: missing"},
             Case{R"({"cues": [{"tracks": [{"name": "a", "volme": 1}]}]})", "cues[0]: tracks[0]: volme: unknown key"},
             Case{R"({"cues": [{"tracks": [{"name": "a", "pitch": 0}]}]})", "cues[0]: tracks[0]: pitch: 0 is out of range"},
             Case{R"({"cues": [{"tracks": [{"name": "a", "volume": 1e300}]}]})", "cues[0]: tracks[0]: volume: 1e+300 is out of range"},
             Case{R"({"cues": [{"tracks": [{"name": 5}]}]})", "cues[0]: tracks[0]: name: expected a string, got 5"},
             Case{R"({"cues": [{"tracks": [{"name": "a", "volume": "loud"}]}]})", "volume: expected a number, got \"loud\""},
             Case{R"({"cues": [{"tracks": [{"name": "a", "limit": 1.5}]}]})", "limit: expected a whole number"},
             Case{R"({"cues": [{"tracks": [{"name": "a", "loop": 1}]}]})", "loop: expected true or false"},
             Case{R"({"cues": [{"tracks": [{"name": "a", "onLimit": "steal"}]}]})", "onLimit: \"steal\" is not one of"},
             Case{R"({"cues": [{"tracks": [{"name": "a"}, {"name": "a"}]}]})", "cues[0]: tracks[1]: name: \"a\" is used by an earlier"},
         }) {
        std::string error;
        EXPECT_EQ(CueSheet::Parse(nlohmann::json::parse(c.json), "Bad.json", error), nullptr) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << "\n  gave: " << error;
    }
}

TEST(CueSheetParse, SettingsAreCheckedAsStrictly) {
    std::string error;
    auto s = LibrarySettings::Parse(nlohmann::json::parse(R"({"maxPlayingTracks": 8, "categories": [{"name": "BGM", "limit": 1}]})"),
                                    "S.json", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->maxPlayingTracks, 8);
    EXPECT_EQ(s->FindCategory("BGM")->limit, 1);
    // Zero is refused rather than read as "no limit".
    EXPECT_FALSE(LibrarySettings::Parse(nlohmann::json::parse(R"({"maxPlayingTracks": 0})"), "S.json", error));
    EXPECT_NE(error.find("S.json: maxPlayingTracks: 0 is out of range"), std::string::npos) << error;
    EXPECT_FALSE(LibrarySettings::Parse(nlohmann::json::parse(R"({"categories": [{"name": "A"}, {"name": "A"}]})"), "S.json", error));
    EXPECT_NE(error.find("S.json: categories[1]: name: \"A\" is used by an earlier category"), std::string::npos) << error;
}

}  // namespace
