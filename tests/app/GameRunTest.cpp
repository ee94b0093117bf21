/*
 * Plays the game in-process through RunGame, each test with its own command line, and judges the
 * run by its exit status, its trace or the files it leaves. Where a tap has to hit the mover,
 * FirstMoverOnScreen first loads the scene in a runtime of its own and returns the spot as screen
 * fractions, which go into the input script as nx and ny. The trace holds one JSON object per
 * line, read back once RunGame has returned.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Game.h"
#include "game/flow/InGameScene.h"
#include "FirstMover.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempDir.h"


// The whole game, headless: a scripted tap on the first board's mover clears it and the scene
// reloads with the next board.
TEST(GameRunTest, ScriptedTapClearsTheFirstBoardAndLoadsTheNext) {
    hftest::TempDir dir("game");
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
    // Must come before RunGame: the helper steps its own engine runtime, which is gone again when
    // it returns. If the scene, board or camera is not there, it gives the middle of the screen.
    const engine::Vector2 at = hftest::FirstMoverOnScreen();
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the game opens it.
    std::ofstream(cl.inputScript) << nlohmann::json::array(
        {{{"frame", 30}, {"type", "tap"}, {"nx", at.x}, {"ny", at.y}}});
    ASSERT_EQ(hayfield::RunGame(cl, "hayfield"), 0);
    std::ifstream in(cl.trace);
    std::string line;
    int scenes = 0, unloads = 0, clears = 0, moves = 0;
    std::string lastLevel;
    while (std::getline(in, line)) {
        auto e = nlohmann::json::parse(line);
        std::string ev = e.value("event", "");
        // Each comparison adds 0 or 1, so the counters tally events by name.
        scenes += ev == "SceneLoaded";
        unloads += ev == "SceneUnloaded";
        clears += ev == "OnClearMessage";
        moves += ev == "OnMove";
        // Overwritten by each build, so after the loop it names the last level built, which has to
        // be the second one.
        if (ev == "LevelBuilt") lastLevel = e.value("file", "");
    }
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(clears, 1);
    // The first board's scene and its reload make two loads, with one unload between them. A third
    // load would mean that the game went on past the second board.
    EXPECT_EQ(scenes, 2);
    EXPECT_EQ(unloads, 1);
    EXPECT_NE(lastLevel.find("Levels/02"), std::string::npos);
}

// --physics-debug lists the first board's colliders with their layers once, at start.
TEST(GameRunTest, PhysicsDebugListsTheCollidersOnceAtStart) {
    hftest::TempDir dir("physdbg");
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
    // Counted over all ten frames, so a listing repeated on a later frame would make this more
    // than 1.
    int lists = 0;
    bool moverBody = false, pieceTrigger = false;
    while (std::getline(in, line)) {
        auto e = nlohmann::json::parse(line);
        if (e.value("event", "") != "PhysicsColliders") continue;
        ++lists;
        // One matching collider is enough to set either flag. Object names are paths: the mover
        // has to be the last part, while a piece may have further parts below it.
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
}

// A level played by an input script ends with the verdict: 0 when the board cleared, 1 when not.
TEST(GameRunTest, AScriptedLevelExitsWithTheClearsVerdict) {
    hftest::TempDir dir("script");
    const engine::Vector2 at = hftest::FirstMoverOnScreen();
    // The first script goes through fmt::format, so its literal braces are doubled and the two
    // single pairs take the coordinates; the second is used as it stands, with plain braces.
    struct Case { std::string script; int rc; } cases[] = {
        {fmt::format(R"([{{"frame": 20, "type": "tap", "nx": {}, "ny": {}}}])", at.x, at.y), 0},  // the one mover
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
        // Both cases use the same file name; opening the stream truncates the previous script, and
        // the temporary closes it before the run.
        std::ofstream(cl.inputScript) << c.script;
        EXPECT_EQ(hayfield::RunGame(cl, "hayfield"), c.rc) << c.script;
    }
}

// Refused input or output ends with status 3, apart from a level that did not clear (1).
TEST(GameRunTest, RefusedInputOrOutputExitsWithStatusThree) {
    namespace fs = std::filesystem;
    hftest::TempDir dir("refused");
    // Serves two rows below: as a level it is a folder where a file is expected, and as a trace
    // path it can't be opened for writing.
    fs::create_directories(dir / "folder.level");
    std::ofstream(dir / "garbage.level") << "\x01\x02 not a level \xff\n";
    {
        // A hundred lines of 1,048,576 characters plus a newline come to 104,857,700 bytes. The
        // enclosing block closes the stream, so the file is fully written before a run reads it.
        std::ofstream big(dir / "big.level");
        std::string line(1 << 20, '#');
        for (int i = 0; i < 100; ++i) big << line << "\n";
    }
    // Well-formed JSON with a number where the type should be text, so the refusal has to come
    // from checking the fields, not from the JSON syntax.
    std::ofstream(dir / "broken.json") << "[{\"frame\": 1, \"type\": 5}]";
    // A copy of the assets with a damaged cue sheet.
    fs::copy(hftest::AssetRoot(), dir / "assets", fs::copy_options::recursive);
    // 1e400 is beyond the largest double, about 1.8e308, so the volume can't be represented.
    std::ofstream(dir / "assets" / "Data" / "CueSheet.json") << R"({"cues": [{"tracks": [{"name": "a", "volume": 1e400}]}]})";
    // And one with a damaged mover template.
    fs::copy(hftest::AssetRoot(), dir / "assets2", fs::copy_options::recursive);
    std::ofstream(dir / "assets2" / "Templates" / "HayBale.json") << R"({"name": "HayBale", "children": [{"components": [{"type": "MeshFilter", "fields": {"mesh": "Bale"}}]}]})";

    const std::string level1 = hftest::AssetRoot() + "/Levels/01-first-drive.level";
    struct Case {
        const char* what;
        std::string level, script, assets, trace;
    } cases[] = {
        {"a garbage level", (dir / "garbage.level").string(), "", "", ""},
        {"a 100 MB level", (dir / "big.level").string(), "", "", ""},
        {"a missing level", (dir / "none.level").string(), "", "", ""},
        {"a folder as level", (dir / "folder.level").string(), "", "", ""},
        {"a missing input script", level1, (dir / "none.json").string(), "", ""},
        {"a malformed input script", level1, (dir / "broken.json").string(), "", ""},
        {"a damaged cue sheet", "", "", (dir / "assets").string(), ""},
        {"a damaged template", level1, "", (dir / "assets2").string(), ""},
        {"an unwritable trace", "", "", "", (dir / "folder.level").string()},
    };
    for (const auto& c : cases) {
        hayfield::CommandLine cl;
        cl.headless = true;
        cl.noRender = true;
        cl.frames = 30;
        // Only the rows with a damaged copy replace the assets; the others run on the shipped
        // ones, so their one fault is the input or output named in the row.
        cl.assets = c.assets.empty() ? hftest::AssetRoot() : c.assets;
        cl.dataDir = (dir / "data").string();
        cl.level = c.level;
        cl.inputScript = c.script;
        cl.trace = c.trace;
        // An expectation, not an assertion, so one failing row is reported by name and the rest
        // still run.
        EXPECT_EQ(hayfield::RunGame(cl, "hayfield"), 3) << c.what;
    }
}

// Trying a level file keeps its settings in memory: the clear (which counts a level) leaves the
// player's default data folder as it was. A scene run in the same place does store there.
TEST(GameRunTest, ALevelRunLeavesTheDefaultDataFolderUntouched) {
    namespace fs = std::filesystem;
    hftest::TempDir home("xdg");
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied now, because the text getenv points to may not survive the setenv below.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    // Leaves dataDir unset on purpose: the run then falls back to the default folder, which
    // XDG_DATA_HOME has just moved into the temporary one.
    auto run = [](const std::string& level) {
        hayfield::CommandLine cl;
        cl.headless = true;
        cl.noRender = true;
        cl.frames = 600;
        cl.assets = hftest::AssetRoot();
        cl.level = level;
        if (!level.empty()) cl.taps = {"A"};
        return hayfield::RunGame(cl, "hayfield");
    };
    // Status 0 means that the board cleared, so the run got as far as the point where a level is
    // counted.
    EXPECT_EQ(run(hftest::AssetRoot() + "/Levels/01-first-drive.level"), 0);
    // Has to be checked before the scene run, which writes to the same place.
    EXPECT_TRUE(fs::is_empty(home)) << "a level run wrote under " << home.path();
    EXPECT_EQ(run(""), 0);
    // Shows that the redirection works; without it, the empty folder above could just mean that
    // the game stores its data elsewhere.
    EXPECT_TRUE(fs::exists(home / "hayfield" / "settings.db"));
    // The environment belongs to the whole process, so later tests would inherit the temporary
    // path. A variable that was unset is removed again, not set to empty text.
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}
