#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Game.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/VideoProbe.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class VideoRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        cl.headless = true;
        cl.seed = 1;
        cl.seedGiven = true;
        cl.width = 96;
        cl.height = 160;
        cl.assets = hftest::AssetRoot();
        cl.dataDir = (dir / "data").string();
    }
    hftest::TempDir dir{"videorun"};
    hayfield::CommandLine cl;
};

// The Promo scene plays its shipped take at 30 fps: every frame is in the file and the game's
// clock runs at the video's step, so the first tap (1 s into the take) lands on frame 30.
TEST_F(VideoRunTest, APromoTakeIsCapturedFrameByFrameOnTheVideosClock) {
    cl.scene = "Promo";
    cl.frames = 45;
    cl.video = (dir / "promo.mp4").string();
    cl.videoFps = 30;
    cl.inputScript = hftest::AssetRoot() + "/Data/Promo/PromoTake.json";
    cl.trace = (dir / "trace.jsonl").string();
    ASSERT_EQ(hayfield::RunGame(cl, "hayfield"), 0);
    hftest::VideoProbe v = hftest::ProbeVideo(cl.video);
    ASSERT_TRUE(v.ok) << v.error;
    EXPECT_EQ(v.codec, "h264");
    EXPECT_EQ(v.width, 96);
    EXPECT_EQ(v.height, 160);
    EXPECT_EQ(v.fpsNum / v.fpsDen, 30);
    EXPECT_EQ(v.frames, 45);
    EXPECT_NEAR(v.durationSeconds, 1.5, 0.01);
    std::ifstream in(cl.trace);
    std::string line;
    int moveFrame = -1;
    while (std::getline(in, line) && moveFrame < 0) {
        auto e = nlohmann::json::parse(line);
        if (e.value("event", "") == "OnMove") moveFrame = e.value("frame", -1);
    }
    EXPECT_EQ(moveFrame, 30);
    // The sound track runs on the same clock: silent until the tap, the drive's sound from it on.
    EXPECT_EQ(v.audioCodec, "aac");
    EXPECT_EQ(v.audioRate, 48000);
    EXPECT_NEAR(v.audioLeft.size() / 48000.0, 1.5, 0.03);
    EXPECT_LT(v.Peak(0.0, 0.9), 0.001f);  // (AAC smears an onset a few ms backwards)
    EXPECT_GT(v.Peak(1.0, 1.2), 0.05f);
}

TEST_F(VideoRunTest, AVideoThatCannotBeWrittenIsRefusedWithStatusThree) {
    cl.frames = 5;
    cl.noRender = false;
    cl.video = (dir / "missing" / "v.mp4").string();
    EXPECT_EQ(hayfield::RunGame(cl, "hayfield"), 3);
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
