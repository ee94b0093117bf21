// End to end: the level tool and the game as separate programs, next to this test in bin/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RuntimeFixture.h"

namespace fs = std::filesystem;

namespace {

fs::path BinDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

struct Result {
    int code = -1;
    std::string out;
};

// Runs a command line; stdout kept, stderr dropped.
Result Shell(const std::string& cmd) {
    Result r;
    FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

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

TEST_F(LevelTool, EveryShippedLevelChecksAndItsSolutionClearsTheGame) {
    auto files = ShippedLevels();
    ASSERT_GE(files.size(), 20u);
    std::string all;
    for (auto& f : files) all += " " + Quote(f);
    Result check = Shell(Tool("check" + all));
    EXPECT_EQ(check.code, 0) << check.out;

    Result solve = Shell(Tool("--json solve" + all));
    EXPECT_EQ(solve.code, 0) << solve.out;
    std::istringstream lines(solve.out);
    std::string line;
    size_t seen = 0;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line);
        std::string file = j["file"];
        ++seen;
        ASSERT_TRUE(j["solvable"].get<bool>()) << file;
        EXPECT_TRUE(j["verified"].get<bool>()) << file;
        auto order = j["solution"].get<std::vector<std::string>>();
        EXPECT_EQ(j["taps"].get<int>(), static_cast<int>(order.size())) << file;
        std::string taps;
        for (auto& id : order) taps += (taps.empty() ? "" : ",") + id;
        Result play = Shell(Game(file, taps, 60 * 60 * 3));
        EXPECT_EQ(play.code, 0) << file << " with " << taps;
    }
    EXPECT_EQ(seen, files.size());
}

TEST_F(LevelTool, APointerRestingOnMoversLeavesEverySolutionReplayAsItWas) {
    // A mouse that has moved hovers: after each tap the pointer rests on the tapped mover, whose
    // looks go to the outline layer. The replay's trace must not change in any event or frame.
    fs::path dir = fs::temp_directory_path() / ("hf-hover-" + std::to_string(getpid()));
    fs::create_directories(dir);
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
    fs::remove_all(dir);
}

TEST_F(LevelTool, FaceToFaceMoversHaveNoSolutionAndAWrongOrderDoesNotClear) {
    fs::path dir = fs::temp_directory_path() / ("hf-levels-" + std::to_string(getpid()));
    fs::create_directories(dir);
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
    fs::remove_all(dir);
}

}  // namespace
