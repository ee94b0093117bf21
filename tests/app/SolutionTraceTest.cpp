// Every shipped level's solution, replayed with --taps, gives the same board events (moves,
// reverts, the clear) on the same frames as recorded in tests/data/solution-traces. Other events
// (sound, ads, the pointer's own) may come and go; the board's may not.
//
// To record the files again after a deliberate change of play:
//   HF_WRITE_SOLUTION_TRACES=1 build/bin/test_app --gtest_filter='ShippedLevels/SolutionTrace.*'
// Each level's taps come from `hayfield-levels solve`; a second replay taps a mover that bumps first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "tests/support/Programs.h"
#include "tests/support/RuntimeFixture.h"

namespace fs = std::filesystem;

namespace {

fs::path Assets() { return fs::absolute(hftest::AssetRoot()); }
fs::path GoldenDir() { return Assets().parent_path() / "tests" / "data" / "solution-traces"; }

std::vector<std::string> ShippedLevels() {
    std::vector<std::string> stems;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(Assets() / "Levels", ec))
        if (e.path().extension() == ".level") stems.push_back(e.path().stem().string());
    std::sort(stems.begin(), stems.end());
    return stems;
}

bool IsBoardEvent(const std::string& name) {
    return name == "OnMove" || name == "OnRevert" || name == "OnClearMessage";
}

// The board events of a trace file, each as {"frame", "event"}.
std::vector<nlohmann::json> BoardEvents(const fs::path& trace) {
    std::vector<nlohmann::json> out;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_discarded() || !IsBoardEvent(e.value("event", ""))) continue;
        out.push_back({{"frame", e.value("frame", -1)}, {"event", e["event"]}});
    }
    return out;
}

// One replay: its taps and the board events it gave.
struct Replayed {
    std::string name;
    std::vector<std::string> taps;
    std::vector<nlohmann::json> events;
};

// A line {"run", "taps"} starts a replay; the board event lines after it are its own.
std::vector<Replayed> ReadGolden(const fs::path& p) {
    std::vector<Replayed> runs;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        auto j = nlohmann::json::parse(line);
        if (j.contains("run")) runs.push_back({j["run"], j["taps"].get<std::vector<std::string>>(), {}});
        else if (!runs.empty()) runs.back().events.push_back(j);
    }
    return runs;
}

void WriteGolden(const fs::path& p, const std::vector<Replayed>& runs) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p);
    for (const Replayed& r : runs) {
        out << nlohmann::json{{"run", r.name}, {"taps", r.taps}}.dump() << "\n";
        for (auto& e : r.events) out << e.dump() << "\n";
    }
}

std::vector<std::string> SolveWithTool(const fs::path& level) {
    auto r = hftest::RunProgram("hayfield-levels", "--json --assets " + hftest::Quote(Assets().string()) + " solve " +
                                                        hftest::Quote(level.string()));
    auto j = nlohmann::json::parse(r.out, nullptr, false);
    if (r.code != 0 || j.is_discarded()) return {};
    return j["solution"].get<std::vector<std::string>>();
}

// Replays `taps` on the level with --taps; the board events, and whether the board cleared.
std::vector<nlohmann::json> Replay(const fs::path& level, const std::vector<std::string>& taps, bool& cleared) {
    const fs::path trace = fs::temp_directory_path() / ("hf-soltrace-" + std::to_string(::getpid()) + ".jsonl");
    hayfield::CommandLine cl;
    cl.headless = true;
    cl.noRender = true;
    cl.frames = 60 * 60 * 3;
    cl.seed = 1;  // a bump's spin is random
    cl.seedGiven = true;
    cl.assets = Assets().string();
    cl.dataDir = ":memory:";
    cl.level = level.string();
    cl.taps = taps;
    cl.trace = trace.string();
    cleared = hayfield::RunGame(cl, "hayfield") == 0;
    std::vector<nlohmann::json> events = BoardEvents(trace);
    fs::remove(trace);
    return events;
}

bool HasRevert(const std::vector<nlohmann::json>& events) {
    return std::any_of(events.begin(), events.end(), [](auto& e) { return e["event"] == "OnRevert"; });
}

// The solution, and where one exists the solution after a first tap that bumps (so reverts are
// covered too: a shortest order never bumps).
std::vector<Replayed> Record(const fs::path& level) {
    std::vector<Replayed> runs;
    std::vector<std::string> solution = SolveWithTool(level);
    if (solution.empty()) return runs;
    bool cleared = false;
    runs.push_back({"solution", solution, Replay(level, solution, cleared)});
    for (size_t i = solution.size(); i-- > 1;) {
        std::vector<std::string> taps{solution[i]};
        taps.insert(taps.end(), solution.begin(), solution.end());
        auto events = Replay(level, taps, cleared);
        if (cleared && HasRevert(events)) {
            runs.push_back({"bump first", taps, events});
            break;
        }
    }
    return runs;
}

class SolutionTrace : public ::testing::TestWithParam<std::string> {};

TEST_P(SolutionTrace, ReplayGivesTheRecordedBoardEvents) {
    const std::string stem = GetParam();
    const fs::path level = Assets() / "Levels" / (stem + ".level");
    const fs::path golden = GoldenDir() / (stem + ".jsonl");
    if (std::getenv("HF_WRITE_SOLUTION_TRACES")) {
        std::vector<Replayed> runs = Record(level);
        ASSERT_FALSE(runs.empty()) << "hayfield-levels found no solution for " << level;
        WriteGolden(golden, runs);
        return;
    }
    std::vector<Replayed> runs = ReadGolden(golden);
    ASSERT_FALSE(runs.empty()) << golden << " is missing; record it (see the top of " << __FILE__ << ")";
    for (const Replayed& want : runs) {
        SCOPED_TRACE(stem + ", " + want.name + " replay");
        ASSERT_FALSE(want.events.empty());
        EXPECT_EQ(want.events.back()["event"], "OnClearMessage");
        bool cleared = false;
        std::vector<nlohmann::json> got = Replay(level, want.taps, cleared);
        EXPECT_TRUE(cleared) << "the board did not clear";
        // The first difference, readably, rather than two long arrays.
        for (size_t i = 0; i < std::max(got.size(), want.events.size()); ++i) {
            std::string w = i < want.events.size() ? want.events[i].dump() : "(nothing)";
            std::string g = i < got.size() ? got[i].dump() : "(nothing)";
            ASSERT_EQ(g, w) << "board event " << i + 1 << " differs";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SolutionTrace, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = "L" + info.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
