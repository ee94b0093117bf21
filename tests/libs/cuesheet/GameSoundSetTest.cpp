// The shipped sheet and sound set: every track plays, and the sounds sit together without
// clipping, clicks at their edges or seams in their loops.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "libs/cuesheet/CueLibrary.h"
#include "tests/support/RuntimeFixture.h"

using namespace cuesheet;

namespace {

// Loads the real data files instead of test tones. The sheet must hold at least one cue, because
// the tests below use cue 0 directly.
class GameSoundSetTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        settings = engine::Resources::Load<LibrarySettings>("Data/CueSheetSettings");
        sheet = engine::Resources::Load<CueSheet>("Data/CueSheet");
        ASSERT_TRUE(settings && sheet);
        ASSERT_FALSE(sheet->cues.empty());
    }
    std::shared_ptr<LibrarySettings> settings;
    std::shared_ptr<CueSheet> sheet;
};

TEST_F(GameSoundSetTest, EveryTrackOfCueZeroPlays) {
    CueLibrary::Setup(*settings);
    auto cues = CueLibrary::CreateCueController(sheet, 0);
    ASSERT_TRUE(cues);
    EXPECT_GE(cues->trackCount(), 10);
    for (int i = 0; i < cues->trackCount(); ++i) {
        auto t = cues->Play(i);
        ASSERT_TRUE(t) << cues->track(i)->name;
        EXPECT_TRUE(t->IsPlaying());
        // Stopped before the next track starts, so that no track is refused because earlier ones
        // fill a limit.
        t->Stop();
        // A category named in the sheet must also be listed in the settings; the two are separate
        // files that can drift apart.
        EXPECT_TRUE(settings->FindCategory(cues->track(i)->category)) << cues->track(i)->name;
    }
    EXPECT_EQ(cues->track(0)->name, "hit") << "a mover's default hit index is 0";
}

TEST_F(GameSoundSetTest, SoundsAreCleanAndLevelled) {
    for (const Track& t : sheet->cues[0].tracks) {
        SCOPED_TRACE(t.name);
        auto clip = engine::Resources::Load<engine::AudioClip>(t.clip);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_TRUE(clip->frequency() == 22050 || clip->frequency() == 44100);
        EXPECT_LE(clip->length(), t.clip.starts_with("BGM/") ? 40.0f : 3.0f);
        const auto& d = clip->data();
        double sum = 0;
        int peak = 0, maxStep = 0;
        for (size_t i = 0; i < d.size(); ++i) {
            // Widened to double first: squares of 16-bit samples reach about 1.07 billion, so an
            // int sum would overflow after two loud samples.
            sum += static_cast<double>(d[i]) * d[i];
            // Widened to int because the magnitude of -32768 does not fit in 16 bits.
            peak = std::max(peak, std::abs(static_cast<int>(d[i])));
            if (i) maxStep = std::max(maxStep, std::abs(d[i] - d[i - 1]));
        }
        // The limit is about 29490 and applies to the raw samples, before the track's volume.
        EXPECT_LT(peak, 0.9 * 32767) << "no clipping";
        // RMS level relative to full scale, with the track's volume applied. An RMS of 3276.7 at
        // volume 1 gives -20 dB; at volume 0.5 it gives about -26 dB, still inside the range.
        double db = 20 * std::log10(std::sqrt(sum / static_cast<double>(d.size())) / 32767.0 * t.volume);
        EXPECT_GT(db, -28.0);
        EXPECT_LT(db, -14.0);
        // The jump a loop makes from its last sample to its first. It may be little larger than
        // the biggest step within the clip, or it would be heard as a click. One-shots are instead
        // held to about 1% of full scale at both ends.
        int seam = std::abs(d.front() - d.back());
        if (t.loop)
            EXPECT_LE(seam, maxStep + 200) << "the loop runs on into its start";
        else
            EXPECT_LT(std::max(std::abs(static_cast<int>(d.front())), std::abs(static_cast<int>(d.back()))), 330)
                << "a one-shot starts and ends at silence";
    }
}

TEST_F(GameSoundSetTest, MusicManagerClipsExistByName) {
    struct Case {
        const char* path;
        const char* name;
    };
    // The clip's name is the last part of its path, without the folder.
    for (const Case& c : {Case{"SE/common_button", "common_button"}, Case{"BGM/home", "home"}}) {
        auto clip = engine::Resources::Load<engine::AudioClip>(c.path);
        ASSERT_TRUE(clip) << c.path;
        EXPECT_EQ(clip->name(), c.name);
    }
}

}  // namespace
