/*
 * Checks how sound files and byte buffers become clips. The fixture tests write a generated sine
 * through libsndfile into a temporary directory and load it back by path, so rate, channel count,
 * length and sample values are known beforehand. The in-memory tests build a WAV header by hand,
 * whose size and rate can disagree with the bytes behind it, and also decode two shipped assets.
 * The clip cache is emptied around each fixture test, so none starts with clips decoded by
 * another.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The clip cache is the runtime's.
class AudioClipTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        hftest::RuntimeTest::SetUp();
        AudioClip::ClearCache();
    }
    void TearDown() override {
        AudioClip::ClearCache();
        hftest::RuntimeTest::TearDown();
    }
    // Returns the path of a new file holding `frames` frames of a half-amplitude sine. The phase
    // advances by 0.05 rad per float in the buffer, not per frame, so the interleaved sample i is
    // 0.5 * sin(0.05 * i) whatever the channel count.
    std::string Write(const std::string& file, int format, int channels, int rate, int frames) {
        std::string path = (dir / file).string();
        SF_INFO info{};
        info.channels = channels;
        info.samplerate = rate;
        info.format = format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        // With no handle to ask, sf_strerror(nullptr) gives the error of the failed open.
        EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
        std::vector<float> s(static_cast<size_t>(frames * channels));
        for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
        sf_writef_float(f, s.data(), frames);
        sf_close(f);
        return path;
    }
    hftest::TempDir dir{"audio-clip"};
};

TEST_F(AudioClipTest, DecodesWavAndOggWithNameAndLength) {
    struct Case {
        const char* file;
        int format, channels, rate, frames;
    };
    for (const Case& c : {Case{"Hit.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 11025},
                          Case{"wide.stereo.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, 44100},
                          Case{"home.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050, 22050}}) {
        SCOPED_TRACE(c.file);
        auto clip = AudioClip::Load(Write(c.file, c.format, c.channels, c.rate, c.frames));
        ASSERT_TRUE(clip);
        // Only the last extension is cut off: "wide.stereo.wav" is named "wide.stereo".
        EXPECT_EQ(clip->name(), fs::path(c.file).stem().string());
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_NEAR(clip->length(), static_cast<float>(c.frames) / static_cast<float>(c.rate), 1e-3f);
        // Index 20 is at phase 20 * 0.05 = 1 rad, about 0.42. Dividing by 32767 undoes the 16-bit
        // scale, and the margin leaves room for Vorbis, which is lossy.
        EXPECT_NEAR(clip->data()[20] / 32767.0f, 0.5f * std::sin(1.0f), 0.02f) << "samples keep their values";
    }
}

TEST_F(AudioClipTest, DecodesOncePerPath) {
    std::string path = Write("Hit.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 100);
    auto a = AudioClip::Load(path);
    // The "." segment spells the same file differently, so equal pointers show that the cache goes
    // by the file and not by the string as given.
    auto b = AudioClip::Load((dir / "." / "Hit.wav").string());
    EXPECT_EQ(a.get(), b.get());
}

TEST_F(AudioClipTest, UnreadableFilesGiveNullWithAWarning) {
    std::ofstream(dir / "junk.wav") << "this is not a sound";
    for (const std::string& p : {(dir / "junk.wav").string(), (dir / "missing.wav").string()}) {
        Log::Capture log;
        EXPECT_EQ(AudioClip::Load(p), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << p;
    }
}

}  // namespace

namespace {
// A 16-bit mono WAV header with `dataBytes` claimed, followed by `actual` bytes of samples.
std::vector<uint8_t> Wav(uint32_t dataBytes, size_t actual, uint32_t rate = 44100) {
    // The header takes 12 bytes for RIFF, 24 for "fmt " and 8 for "data", 44 in all. The tags and
    // numbers below overwrite just those, and the rest keeps the fill as samples.
    std::vector<uint8_t> w(44 + actual, 0x10);
    size_t at = 0;
    // WAV numbers are little-endian, so the lowest byte goes first: 44100 (0xAC44) is written as
    // 44 AC 00 00.
    auto put = [&](uint32_t v, int bytes) { for (int i = 0; i < bytes; ++i) w[at++] = static_cast<uint8_t>(v >> (8 * i)); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) w[at++] = static_cast<uint8_t>(t[i]); };
    // The RIFF size leaves out its own 8 bytes, hence 36 and not 44 on top of the data.
    tag("RIFF"); put(36 + dataBytes, 4); tag("WAVE");
    tag("fmt "); put(16, 4); put(1, 2); put(1, 2); put(rate, 4); put(rate * 2, 4); put(2, 2); put(16, 2);
    tag("data"); put(dataBytes, 4);
    return w;
}
}  // namespace

// Clips in memory: a header that claims more than the file holds decodes what is there; a
// header no sound has, or bytes that are no sound at all, are refused.
TEST(AudioClipMemory, LyingHeadersAndGarbageAreRefusedOrTrimmed) {
    Log::Capture capture;
    auto claimed = Wav(0x7FFFFFF0u, 2000);
    auto clip = AudioClip::FromMemory(claimed.data(), claimed.size(), "claims-2GB.wav");
    ASSERT_NE(clip, nullptr);
    // 2000 bytes of 16-bit mono hold 1000 samples, so the claimed size of nearly 2 GiB must not
    // reach the clip's length.
    EXPECT_LE(clip->samples(), 1000);
    auto badRate = Wav(2000, 2000, 0);
    EXPECT_EQ(AudioClip::FromMemory(badRate.data(), badRate.size(), "rate0.wav"), nullptr);
    std::vector<uint8_t> junk(300, 0xAB);
    EXPECT_EQ(AudioClip::FromMemory(junk.data(), junk.size(), "junk.wav"), nullptr);
    EXPECT_EQ(AudioClip::FromMemory(nullptr, 0, "empty.wav"), nullptr);
    EXPECT_TRUE(capture.Contains("junk.wav"));
}

// The shipped clips in both containers decode; other formats libsndfile knows are not taken.
TEST(AudioClipMemory, ShippedWavAndOggDecodeAndOtherContainersAreRefused) {
    // There is no fixture here, so the test makes the runtime whose cache Load uses.
    engine::Runtime runtime(hftest::HeadlessOptions());
    std::string root = hftest::AssetRoot();
    auto music = AudioClip::Load(root + "/Resources/BGM/home.ogg");
    ASSERT_NE(music, nullptr);
    EXPECT_GT(music->length(), 1.0f);
    auto hit = AudioClip::Load(root + "/Resources/SE/hit.wav");
    ASSERT_NE(hit, nullptr);
    EXPECT_GT(hit->samples(), 100);
    Log::Capture capture;
    const char au[] = ".snd\0\0\0\x18\0\0\0\x10\0\0\0\x03\0\0\x1f\x40\0\0\0\x01 some samples here";
    // sizeof takes in the embedded zero bytes, where strlen would stop after ".snd".
    EXPECT_EQ(AudioClip::FromMemory(reinterpret_cast<const uint8_t*>(au), sizeof au, "clip.au"), nullptr);
    EXPECT_TRUE(capture.Contains("not a WAV or Ogg Vorbis file"));
}
