// End to end: the level tool and the game as separate programs, next to this test in bin/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/Programs.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using hftest::BinDir;
using hftest::Quote;
using hftest::Shell;
using Result = hftest::ProgramResult;

class LevelTool : public ::testing::Test {
protected:
    void SetUp() override {
        tool = BinDir() / "hayfield-levels";
        game = BinDir() / "hayfield";
        ASSERT_TRUE(fs::exists(tool)) << tool << ": build the hayfield-levels target";
        ASSERT_TRUE(fs::exists(game)) << game << ": build the hayfield target";
        assets = fs::absolute(hftest::AssetRoot()).string();
    }
    std::string Tool(const std::string& args) { return Quote(tool) + " --assets " + Quote(assets) + " " + args; }
    std::string Game(const std::string& level, const std::string& taps, int frames) {
        return Quote(game) + " --headless --assets " + Quote(assets) + " --level " + Quote(level) + " --taps " + Quote(taps) +
               " --frames " + std::to_string(frames);
    }
    std::vector<std::string> ShippedLevels() {
        std::vector<std::string> files;
        for (auto& e : fs::directory_iterator(fs::path(assets) / "Levels"))
            if (e.path().extension() == ".level") files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }
    fs::path tool, game;
    std::string assets;
};

// The shipped set: each level checks, rates (solved and replayed by the tool) and its solution
// clears the real game; and the set reads as a ramp, one distinct board after another.
TEST_F(LevelTool, EveryShippedLevelChecksAndItsSolutionClearsTheGame) {
    auto files = ShippedLevels();
    ASSERT_GE(files.size(), 40u);
    std::string all;
    for (auto& f : files) all += " " + Quote(f);
    Result check = Shell(Tool("check" + all));
    EXPECT_EQ(check.code, 0) << check.out;

    Result rate = Shell(Tool("--json rate" + all));
    EXPECT_EQ(rate.code, 0) << rate.out;
    std::istringstream lines(rate.out);
    std::string line;
    std::vector<int> rounds;
    size_t lastIdea = 0, longestWithoutIdea = 0;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line);
        std::string file = j["file"];
        ASSERT_TRUE(j["ok"].get<bool>()) << file << ": " << j["errors"].dump();
        EXPECT_TRUE(j["verified"].get<bool>()) << file;
        // A note means an unused road or exit, or lanes that the game reads differently.
        EXPECT_FALSE(j.contains("notes")) << file << ": " << j.value("notes", nlohmann::json()).dump();
        EXPECT_FALSE(j["sameShapeAsPrevious"].get<bool>()) << file << " has the shape of the level before it";
        EXPECT_EQ(j["duplicateOf"], "") << file;
        EXPECT_LE(j["chain"].get<int>(), j["rounds"].get<int>()) << file;
        // Board, roads and barns small enough to read on a portrait phone.
        EXPECT_LE(j["footprint"][0].get<double>(), 7.5) << file;
        EXPECT_LE(j["footprint"][1].get<double>(), 13.5) << file;
        rounds.push_back(j["rounds"].get<int>());
        if (!j["newIdeas"].empty()) lastIdea = rounds.size();
        longestWithoutIdea = std::max(longestWithoutIdea, rounds.size() - lastIdea);
        auto order = j["solution"].get<std::vector<std::string>>();
        EXPECT_EQ(order.size(), j["movers"].get<size_t>()) << file;
        std::string taps;
        for (auto& id : order) taps += (taps.empty() ? "" : ",") + id;
        Result play = Shell(Game(file, taps, 60 * 60 * 3));
        EXPECT_EQ(play.code, 0) << file << " with " << taps;
    }
    ASSERT_EQ(rounds.size(), files.size());
    // The ramp: every third of the set asks for more rounds on average than the one before.
    const size_t third = rounds.size() / 3;
    auto mean = [&](size_t from) {
        double s = 0;
        for (size_t i = from; i < from + third; ++i) s += rounds[i];
        return s / static_cast<double>(third);
    };
    EXPECT_LT(mean(0), mean(third));
    EXPECT_LT(mean(third), mean(rounds.size() - third));
    // And a new idea every few levels, not all of them up front.
    EXPECT_LE(longestWithoutIdea, 7u);
}

// A generated board has the figures asked for, passes the tool's own rating, and the same seed
// gives the same board; bad parameters are refused with status 2.
TEST_F(LevelTool, GenerateProposesASolvableBoardWithTheAskedForFigures) {
    hftest::TempDir dir("gen");
    const std::string args = "generate --size 5x6 --movers 7 --rounds 4 --chain 3 --open NE --roads S --features cross,moveit --seed 9";
    Result first = Shell(Tool(args));
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_EQ(Shell(Tool(args)).out, first.out);
    std::string file = (dir / "generated.level").string();
    std::ofstream(file) << first.out;
    Result rate = Shell(Tool("--json rate " + Quote(file)));
    ASSERT_EQ(rate.code, 0) << rate.out;
    auto j = nlohmann::json::parse(rate.out);
    EXPECT_EQ(j["size"], nlohmann::json({5, 6}));
    EXPECT_EQ(j["movers"], 7);
    EXPECT_EQ(j["rounds"], 4);
    EXPECT_EQ(j["chain"], 3);
    auto features = j["features"].get<std::vector<std::string>>();
    for (const char* f : {"road", "open NE", "cross", "move-it"})
        EXPECT_NE(std::find(features.begin(), features.end(), f), features.end()) << f << " in " << j["features"].dump();
    EXPECT_FALSE(j.contains("notes")) << j["notes"].dump();

    for (const char* bad : {"generate --size 5", "generate --movers 99 --size 3x3", "generate --open Q",
                            "generate --features wings", "generate --open \"\" --roads 0"})
        EXPECT_EQ(Shell(Tool(bad)).code, 2) << bad;
}

// The set's guards fire: a mirrored copy is a repeat of the same shape, an unused road and an
// unused exit are noted, and a lane emptied in stages shows as more rounds than chain.
TEST_F(LevelTool, RateFlagsRepeatsAndUnusedWaysOut) {
    hftest::TempDir dir("rate");
    auto write = [&](const char* name, const char* text) {
        std::string f = (dir / name).string();
        std::ofstream(f) << text;
        return Quote(f);
    };
    // B's lane holds C (free) and then D, which waits for A: B leaves in round 3 but its chain of
    // first-in-lane waits is only B, C. Nobody uses the west road or the south edge.
    std::string a = write("a.level", "map:\n  . . . . ^\n  . . . . .\n  > . ^ . ^\nopen: N E S\nroad: -1 1 -> -1.9 1.5 -> -2.1 3\n");
    std::string b = write("b.level", "map:\n  ^ . . . .\n  . . . . .\n  ^ . ^ . <\nopen: N W S\nroad: 5 1 -> 5.9 1.5 -> 6.1 3\n");
    Result r = Shell(Tool("--json rate " + a + " " + b));
    ASSERT_EQ(r.code, 0) << r.out;
    std::istringstream lines(r.out);
    std::string line;
    std::vector<nlohmann::json> rows;
    while (std::getline(lines, line)) rows.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0]["sameShapeAsPrevious"].get<bool>());
    EXPECT_TRUE(rows[1]["sameShapeAsPrevious"].get<bool>());
    EXPECT_NE(rows[1]["duplicateOf"].get<std::string>().find("a.level"), std::string::npos) << rows[1].dump();
    std::string notes = rows[0].value("notes", nlohmann::json::array()).dump();
    EXPECT_NE(notes.find("no mover takes the road of line 6"), std::string::npos) << notes;
    EXPECT_NE(notes.find("no mover leaves by the open edge S"), std::string::npos) << notes;
    EXPECT_EQ(rows[0]["rounds"], 3) << rows[0].dump();
    EXPECT_EQ(rows[0]["chain"], 2) << rows[0].dump();
}

TEST_F(LevelTool, APointerRestingOnMoversLeavesEverySolutionReplayAsItWas) {
    // A mouse that has moved hovers: after each tap the pointer rests on the tapped mover, whose
    // looks go to the outline layer. The replay's trace must not change in any event or frame.
    hftest::TempDir dir("hover");
    std::string script = (dir / "hover.json").string();
    std::ofstream(script) << R"([{"frame": 1, "type": "move", "nx": 0.1, "ny": 0.1},
                                 {"frame": 2, "type": "move", "nx": 0.5, "ny": 0.5}])";
    auto files = ShippedLevels();
    std::string all;
    for (auto& f : files) all += " " + Quote(f);
    Result solve = Shell(Tool("--json solve" + all));
    ASSERT_EQ(solve.code, 0) << solve.out;
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    std::istringstream lines(solve.out);
    std::string line;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line);
        std::string file = j["file"], taps;
        for (auto& id : j["solution"].get<std::vector<std::string>>()) taps += (taps.empty() ? "" : ",") + id;
        fs::path plain = dir / "plain.jsonl", hovered = dir / "hovered.jsonl";
        ASSERT_EQ(Shell(Game(file, taps, 60 * 60 * 3) + " --trace " + Quote(plain.string())).code, 0) << file;
        ASSERT_EQ(Shell(Game(file, taps, 60 * 60 * 3) + " --input-script " + Quote(script) + " --trace " +
                        Quote(hovered.string())).code, 0) << file;
        std::string a = read(plain), b = read(hovered);
        EXPECT_NE(a.find("OnClearMessage"), std::string::npos) << file;
        EXPECT_EQ(a, b) << file;
    }
}

TEST_F(LevelTool, FaceToFaceMoversHaveNoSolutionAndAWrongOrderDoesNotClear) {
    hftest::TempDir dir("levels");
    std::string deadlock = (dir / "deadlock.level").string();
    // A and C face each other in one lane; B is free, so the search makes some progress first.
    std::ofstream(deadlock) << "name: Stalemate\nmap:\n  . v . .\n  . . . >\n  . ^ . .\nopen: N S E\n";
    Result text = Shell(Tool("solve " + Quote(deadlock)));
    EXPECT_EQ(text.code, 1);
    EXPECT_NE(text.out.find("no solution within 3 taps"), std::string::npos) << text.out;
    Result json = Shell(Tool("--json solve " + Quote(deadlock)));
    auto j = nlohmann::json::parse(json.out);
    EXPECT_FALSE(j["solvable"].get<bool>());
    EXPECT_EQ(j["stuck"], nlohmann::json({"A", "C"}));

    // Tapping the back mover first only bumps it; the board is not clear when frames run out.
    std::string lane = (dir / "lane.level").string();
    std::ofstream(lane) << "map:\n  . ^ .\n  . ^ .\nopen: N\n";
    Result order = Shell(Tool("solve " + Quote(lane)));
    EXPECT_EQ(order.code, 0);
    EXPECT_NE(order.out.find("solution: A B (2 taps)"), std::string::npos) << order.out;
    EXPECT_EQ(Shell(Game(lane, "B,A", 600)).code, 1);
    EXPECT_EQ(Shell(Game(lane, "A,B", 600)).code, 0);
    EXPECT_EQ(Shell(Game(lane, "A,Z", 600)).code, 1);  // no such mover

    std::string broken = (dir / "broken.level").string();
    std::ofstream(broken) << "map:\n  . ^\n  . q\n";
    Result bad = Shell(Tool("check " + Quote(broken)));
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.out.find("broken.level:3: map cell 'q'"), std::string::npos) << bad.out;

    // Seen from low down, the front mover hides the one behind it: no tap can reach that one.
    std::string low = (dir / "low.level").string();
    std::ofstream(low) << "map:\n  ^\n  ^\nopen: N\ncamera: pitch 20\n";
    Result hidden = Shell(Tool("check " + Quote(low)));
    EXPECT_EQ(hidden.code, 1);
    EXPECT_NE(hidden.out.find("low.level:2: mover A: a tap at its screen position reaches MoverB"), std::string::npos)
        << hidden.out;
}

}  // namespace
