#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Game.h"
#include "game/input/RecordingDocument.h"
#include "FirstMover.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct RecordingRun : ::testing::Test {
    hayfield::CommandLine Line(const std::string& script, const std::string& trace) {
        hayfield::CommandLine cl;
        cl.headless = true;
        cl.noRender = true;
        cl.frames = 400;
        cl.assets = hftest::AssetRoot();
        cl.level = hftest::AssetRoot() + "/Levels/01-first-drive.level";
        cl.inputScript = script;
        cl.trace = trace;
        return cl;
    }
    static std::string Read(const fs::path& p) {
        std::stringstream ss;
        ss << std::ifstream(p).rdbuf();
        return ss.str();
    }
    hftest::TempDir dir{"recrun"};
};

// A recording fed to --input-script drives the board itself: a tap on the one mover, recorded
// where it shows, clears level 1, the same way every time.
TEST_F(RecordingRun, ARecordingClearsTheLevelAlikeEveryTimeAndABadOneExitsWithThree) {
    const engine::Vector2 at = hftest::FirstMoverOnScreen();
    // The fixed position counts x from the centre line in screen heights (a 540x960 screen).
    const engine::Vector2 fixed{(at.x - 0.5f) * 540.0f / 960.0f + 0.5f, at.y};
    hayfield::MouseRecords r;
    for (int i = 0; i <= 40; ++i) {
        float t = static_cast<float>(i) / 60.0f;
        r.ClickRecords.push_back({t, i == 30});  // held for one frame
        r.MoveRecords.push_back({t, at, fixed});
    }
    std::string rec = (dir / "UserMouseRecord_20240305140709.json").string();
    std::ofstream(rec) << hayfield::recording::Write(r);
    ASSERT_EQ(hayfield::RunGame(Line(rec, (dir / "a.jsonl").string()), "hayfield"), 0);
    ASSERT_EQ(hayfield::RunGame(Line(rec, (dir / "b.jsonl").string()), "hayfield"), 0);
    std::string a = Read(dir / "a.jsonl");
    EXPECT_NE(a.find("\"PointerDown\""), std::string::npos);
    EXPECT_NE(a.find("\"OnClearMessage\""), std::string::npos);
    EXPECT_EQ(a, Read(dir / "b.jsonl"));

    std::ofstream(rec, std::ios::trunc) << R"({"ClickRecords": [{"Time": 1}, {"Time": 0}], "MoveRecords": []})";
    EXPECT_EQ(hayfield::RunGame(Line(rec, ""), "hayfield"), 3);
    EXPECT_EQ(hayfield::RunGame(Line((dir / "none.json").string(), ""), "hayfield"), 3);
}

}  // namespace
