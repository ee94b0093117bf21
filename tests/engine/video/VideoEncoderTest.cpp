/*
 * Encodes made-up frames, rendered screens and sound to MP4 files in a temporary folder, then
 * decodes them again to compare the result with the input. An encoder is opened, fed frames (and
 * sound) and finished, and only then is the file probed, because it appears under its own name at
 * the finish. The colours are chosen so that a flipped picture or swapped channels would show. The
 * refusal test follows the other path, where the encoder is refused or dropped early and the
 * folder must hold no leftovers.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/video/VideoCapture.h"
#include "engine/video/VideoEncoder.h"
#include "tests/support/OffscreenRender.h"
#include "tests/support/VideoProbe.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using engine::VideoEncoder;

namespace {

class VideoEncoderTest : public ::testing::Test {
protected:
    // A frame whose bottom half (in memory: the first rows) is red and top half blue.
    static std::vector<uint8_t> Frame(int w, int h) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows are packed with no padding, so callers pass a stride of width times 4. For
                // an odd height the halves differ by a row: with h = 49, rows 0 to 23 are red and
                // 24 to 48 blue.
                uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                bool bottom = y < h / 2;
                p[0] = bottom ? 230 : 20;
                p[1] = 30;
                p[2] = bottom ? 20 : 230;
                p[3] = 255;
            }
        return px;
    }
    // Files in the folder, to see that nothing is left behind.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        return out;
    }
    hftest::TempDir dir{"video"};
};

TEST_F(VideoEncoderTest, FramesDecodeBackWithTheirCountSizeRateAndOrientation) {
    std::string path = (dir / "clip.mp4").string();
    VideoEncoder enc;
    ASSERT_TRUE(enc.Open(path, {.width = 64, .height = 48, .fps = 30})) << enc.error();
    auto px = Frame(64, 48);
    // 45 frames at 30 per second give the 1.5 seconds expected below.
    for (int i = 0; i < 45; ++i) ASSERT_TRUE(enc.WriteFrame(px.data(), 64, 48, 64 * 4)) << enc.error();
    EXPECT_FALSE(fs::exists(path));  // not under its name until it is complete
    ASSERT_TRUE(enc.Finish()) << enc.error();
    // Comparing the whole listing also catches a working file left beside the finished one.
    EXPECT_EQ(Files(), std::vector<std::string>{"clip.mp4"});

    hftest::VideoProbe v = hftest::ProbeVideo(path);
    ASSERT_TRUE(v.ok) << v.error;
    EXPECT_EQ(v.codec, "h264");
    EXPECT_EQ(v.width, 64);
    EXPECT_EQ(v.height, 48);
    EXPECT_EQ(v.fpsNum / v.fpsDen, 30);
    EXPECT_EQ(v.frames, 45);
    EXPECT_NEAR(v.durationSeconds, 1.5, 0.01);
    // The last rows in memory are the top of the picture.
    const uint8_t* top = &v.firstRgb[(4 * 64 + 32) * 3];
    // Both samples are in column 32, at rows 4 and 44 of 48, well away from the colour edge at row
    // 24. The limits are wide because H.264 is lossy and the colours pass through YUV.
    const uint8_t* bottom = &v.firstRgb[(44 * 64 + 32) * 3];
    EXPECT_GT(top[2], 180);
    EXPECT_LT(top[0], 70);
    EXPECT_GT(bottom[0], 180);
    EXPECT_LT(bottom[2], 70);
}

TEST_F(VideoEncoderTest, OddSizesAndFramesOfAnotherSizeAreScaledToAnEvenVideo) {
    std::string path = (dir / "odd.mp4").string();
    VideoEncoder enc;
    ASSERT_TRUE(enc.Open(path, {.width = 65, .height = 49, .fps = 24})) << enc.error();
    // Each side is rounded down to an even number, 65 to 64 and 49 to 48, which H.264 with halved
    // colour planes needs.
    EXPECT_EQ(enc.encodedWidth(), 64);
    EXPECT_EQ(enc.encodedHeight(), 48);
    auto small = Frame(65, 49), big = Frame(130, 98);
    ASSERT_TRUE(enc.WriteFrame(small.data(), 65, 49, 65 * 4));
    ASSERT_TRUE(enc.WriteFrame(big.data(), 130, 98, 130 * 4));  // a window that was resized
    ASSERT_TRUE(enc.Finish()) << enc.error();
    hftest::VideoProbe v = hftest::ProbeVideo(path);
    EXPECT_EQ(v.width, 64);
    EXPECT_EQ(v.frames, 2);
}

TEST_F(VideoEncoderTest, RefusalsSayWhyAndLeaveNoFileUnderTheFinalName) {
    // A folder that does not exist.
    VideoEncoder missing;
    EXPECT_FALSE(missing.Open((dir / "no" / "such" / "x.mp4").string(), {.width = 32, .height = 32}));
    EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos) << missing.error();
    EXPECT_NE(missing.error().find("x.mp4"), std::string::npos) << missing.error();
    // A folder is not a file name.
    VideoEncoder folder;
    EXPECT_FALSE(folder.Open(dir.string(), {.width = 32, .height = 32}));
    EXPECT_NE(folder.error().find("is a folder"), std::string::npos) << folder.error();
    // Nonsense settings.
    VideoEncoder tiny;
    EXPECT_FALSE(tiny.Open((dir / "t.mp4").string(), {.width = 1, .height = 1}));
    EXPECT_FALSE(tiny.error().empty());
    // A frame with nothing in it (no GL read-back) ends the capture and removes the partial file.
    {
        VideoEncoder empty;
        ASSERT_TRUE(empty.Open((dir / "e.mp4").string(), {.width = 32, .height = 32}));
        EXPECT_FALSE(empty.WriteFrame(nullptr, 0, 0, 0));
        EXPECT_NE(empty.error().find("nothing was rendered"), std::string::npos);
        EXPECT_FALSE(empty.Finish());
    }
    // A capture abandoned half way leaves an older file of that name as it was.
    std::string kept = (dir / "kept.mp4").string();
    // Eleven bytes, the size checked at the end of this test.
    std::ofstream(kept) << "older video";
    {
        // The block ends without a call to Finish, so the destructor alone has to clear away the
        // partial file before the folder is listed.
        VideoEncoder abandoned;
        ASSERT_TRUE(abandoned.Open(kept, {.width = 32, .height = 32}));
        auto px = Frame(32, 32);
        ASSERT_TRUE(abandoned.WriteFrame(px.data(), 32, 32, 32 * 4));
    }
    // The folder is shared by all the attempts in this test, so this also shows that the refused
    // ones left nothing.
    EXPECT_EQ(Files(), std::vector<std::string>{"kept.mp4"});
    EXPECT_EQ(fs::file_size(kept), 11u);
}

// The screen of rendered frames, read back and encoded.
class VideoCaptureTest : public hftest::RenderTest {};

TEST_F(VideoCaptureTest, CapturesTheRenderedScreen) {
    hftest::TempDir dir("capture");
    std::string path = (dir / "screen.mp4").string();
    auto* cam = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(engine::Color(0.1f, 0.8f, 0.2f, 1));
    engine::VideoCapture capture;
    ASSERT_TRUE(capture.Open(path, WIDTH, HEIGHT, 60)) << capture.error();
    for (int i = 0; i < 12; ++i) {
        // A step comes before each capture so that there is a newly rendered screen to read back.
        runtime->Step();
        ASSERT_TRUE(capture.CaptureFrame()) << capture.error();
    }
    ASSERT_TRUE(capture.Finish()) << capture.error();
    hftest::VideoProbe v = hftest::ProbeVideo(path);
    ASSERT_TRUE(v.ok) << v.error;
    EXPECT_EQ(v.width, WIDTH);
    EXPECT_EQ(v.height, HEIGHT);
    EXPECT_EQ(v.frames, 12);
    // The centre pixel, three bytes to a pixel. The background's green of 0.8 is 204 of 255 and
    // its red of 0.1 about 26, hence the limits.
    const uint8_t* mid = &v.firstRgb[((HEIGHT / 2) * WIDTH + WIDTH / 2) * 3];
    EXPECT_NEAR(mid[1], 204, 12);
    EXPECT_LT(mid[0], 50);
}

}  // namespace

namespace {

TEST_F(VideoEncoderTest, ASoundTrackIsWrittenBesideThePicturesForTheSameTime) {
    std::string path = (dir / "sound.mp4").string();
    VideoEncoder enc;
    ASSERT_TRUE(enc.Open(path, {.width = 32, .height = 32, .fps = 30, .audioRate = 48000})) << enc.error();
    auto px = Frame(32, 32);
    // One video frame's worth of sound: 48000 / 30 = 1600 samples for each of two interleaved
    // channels. Feeding this much with each picture keeps both tracks the same length.
    std::vector<float> tone(1600 * 2);
    for (size_t i = 0; i < 1600; ++i) tone[2 * i] = tone[2 * i + 1] = 0.5f * std::sin(i * 0.05f);
    std::vector<float> silence(tone.size(), 0.0f);
    for (int f = 0; f < 30; ++f) {  // half a second of silence, then half a second of tone
        ASSERT_TRUE(enc.WriteFrame(px.data(), 32, 32, 32 * 4));
        ASSERT_TRUE(enc.WriteAudio((f < 15 ? silence : tone).data(), 1600));
    }
    ASSERT_TRUE(enc.Finish()) << enc.error();
    hftest::VideoProbe v = hftest::ProbeVideo(path);
    ASSERT_TRUE(v.ok) << v.error;
    EXPECT_EQ(v.frames, 30);
    EXPECT_EQ(v.audioCodec, "aac");
    // 30 blocks of 1600 samples make 48000, one second. The tolerance of 0.03 s is 1440 samples,
    // room for AAC's padding to whole blocks of 1024.
    EXPECT_NEAR(v.audioLeft.size() / 48000.0, 1.0, 0.03);
    // The tone starts at 0.5 s. Both windows stay 0.05 s clear of that, since a lossy codec smears
    // sound across a sudden start. The tone's peak is 0.5, so 0.4 allows for coding loss.
    EXPECT_LT(v.Peak(0.0, 0.45), 0.01f);
    EXPECT_GT(v.Peak(0.55, 0.95), 0.4f);
}

}  // namespace
