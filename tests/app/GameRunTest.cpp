#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Game.h"
#include "tests/support/RuntimeFixture.h"

// The whole game, headless: a scripted tap on the first board's mover clears it and the scene
// reloads with the next board.
TEST(GameRunTest, ScriptedTapClearsTheFirstBoardAndLoadsTheNext) {
    auto dir = std::filesystem::temp_directory_path() / ("hf-game-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    hayfield::CommandLine cl;
    cl.headless = true;
    cl.noRender = true;
    cl.frames = 600;  // the drive, then the clear's celebration (fanfare and banner) before the reload
    cl.seed = 1;
    cl.seedGiven = true;
    cl.assets = hftest::AssetRoot();
    cl.dataDir = (dir / "data").string();
    cl.trace = (dir / "trace.jsonl").string();
    cl.inputScript = (dir / "taps.json").string();
    // Where the framed first board shows its one mover on the default 540 x 960 screen.
    std::ofstream(cl.inputScript) << R"([{"frame": 30, "type": "tap", "nx": 0.48, "ny": 0.23}])";
    ASSERT_EQ(hayfield::RunGame(cl, "hayfield"), 0);
    std::ifstream in(cl.trace);
    std::string line;
    int scenes = 0, unloads = 0, clears = 0, moves = 0;
    std::string lastLevel;
    while (std::getline(in, line)) {
        auto e = nlohmann::json::parse(line);
        std::string ev = e.value("event", "");
        scenes += ev == "SceneLoaded";
        unloads += ev == "SceneUnloaded";
        clears += ev == "OnClearMessage";
        moves += ev == "OnMove";
        if (ev == "LevelBuilt") lastLevel = e.value("file", "");
    }
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(scenes, 2);
    EXPECT_EQ(unloads, 1);
    EXPECT_NE(lastLevel.find("Levels/02"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// --physics-debug lists the first board's colliders with their layers once, at start.
TEST(GameRunTest, PhysicsDebugListsTheCollidersOnceAtStart) {
    auto dir = std::filesystem::temp_directory_path() / ("hf-physdbg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    hayfield::CommandLine cl;
    cl.headless = true;
    cl.noRender = true;
    cl.frames = 10;
    cl.physicsDebug = true;
    cl.assets = hftest::AssetRoot();
    cl.dataDir = (dir / "data").string();
    cl.trace = (dir / "trace.jsonl").string();
    ASSERT_EQ(hayfield::RunGame(cl, "hayfield"), 0);
    std::ifstream in(cl.trace);
    std::string line;
    int lists = 0;
    bool moverBody = false, pieceTrigger = false;
    while (std::getline(in, line)) {
        auto e = nlohmann::json::parse(line);
        if (e.value("event", "") != "PhysicsColliders") continue;
        ++lists;
        for (const auto& c : e["colliders"]) {
            std::string object = c.value("object", "");
            if (object.ends_with("/MoverA") && c.value("layerName", "") == "Default" && c.value("body", "") == "kinematic")
                moverBody = true;
            if (object.find("/Piece") != std::string::npos && c.value("trigger", false)) pieceTrigger = true;
        }
    }
    EXPECT_EQ(lists, 1);
    EXPECT_TRUE(moverBody);
    EXPECT_TRUE(pieceTrigger);
    std::filesystem::remove_all(dir);
}

// A level played by an input script ends with the verdict: 0 when the board cleared, 1 when not.
TEST(GameRunTest, AScriptedLevelExitsWithTheClearsVerdict) {
    auto dir = std::filesystem::temp_directory_path() / ("hf-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case { const char* script; int rc; } cases[] = {
        {R"([{"frame": 20, "type": "tap", "nx": 0.5, "ny": 0.5}])", 0},  // the first level's one mover
        {R"([{"frame": 20, "type": "tap", "nx": 0.05, "ny": 0.05}])", 1},  // a tap on nothing
    };
    for (const auto& c : cases) {
        hayfield::CommandLine cl;
        cl.headless = true;
        cl.noRender = true;
        cl.frames = 240;
        cl.assets = hftest::AssetRoot();
        cl.dataDir = (dir / "data").string();
        cl.level = cl.assets + "/Levels/01-first-drive.level";
        cl.inputScript = (dir / "taps.json").string();
        std::ofstream(cl.inputScript) << c.script;
        EXPECT_EQ(hayfield::RunGame(cl, "hayfield"), c.rc) << c.script;
    }
    std::filesystem::remove_all(dir);
}
