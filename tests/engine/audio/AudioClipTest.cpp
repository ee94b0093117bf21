#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class AudioClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hf-audio-clip-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        AudioClip::ClearCache();
    }
    void TearDown() override {
        AudioClip::ClearCache();
        fs::remove_all(dir);
    }
    std::string Write(const std::string& file, int format, int channels, int rate, int frames) {
        std::string path = (dir / file).string();
        SF_INFO info{};
        info.channels = channels;
        info.samplerate = rate;
        info.format = format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
        std::vector<float> s(static_cast<size_t>(frames * channels));
        for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
        sf_writef_float(f, s.data(), frames);
        sf_close(f);
        return path;
    }
    fs::path dir;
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
        EXPECT_EQ(clip->name(), fs::path(c.file).stem().string());
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_NEAR(clip->length(), static_cast<float>(c.frames) / static_cast<float>(c.rate), 1e-3f);
        EXPECT_NEAR(clip->data()[20] / 32767.0f, 0.5f * std::sin(1.0f), 0.02f) << "samples keep their values";
    }
}

TEST_F(AudioClipTest, DecodesOncePerPath) {
    std::string path = Write("Hit.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 100);
    auto a = AudioClip::Load(path);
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
