/*
 * Runs the whole game headless on a scratch set of assets whose ad fill rate is 0, then reads the
 * trace it wrote. Load and failure events are collected by ad kind as frame numbers, and each
 * failure is paired with the load that follows it to measure the wait.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Game.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

// The shipped game with an ad network that never fills: the boot object starts the SDK, the
// interstitial and rewarded units fail to load and retry, and the trace shows the waits doubling.
TEST(AdRetryRunTest, WithNoFillTheTraceShowsTheRetryDelays) {
    hftest::TempDir dir("adretry");
    // Absolute, because a relative symlink target is resolved from the folder holding the link,
    // not from the working directory.
    fs::path assets = dir / "assets", real = fs::absolute(hftest::AssetRoot());
    fs::create_directories(assets / "ProjectSettings");
    for (const auto& entry : fs::directory_iterator(real))
        if (entry.path().filename() != "ProjectSettings") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
    // ProjectSettings is a real folder with copied files: through a symlinked one, the write below
    // would change the source assets' own AppConfig.json.
    for (const auto& entry : fs::directory_iterator(real / "ProjectSettings"))
        if (entry.path().filename() != "AppConfig.json") fs::copy(entry.path(), assets / "ProjectSettings");
    std::ifstream original(real / "ProjectSettings/AppConfig.json");
    nlohmann::json config = nlohmann::json::parse(original);
    config["adSimulator"]["fillRate"] = 0;
    std::ofstream(assets / "ProjectSettings/AppConfig.json") << config.dump(2);

    hayfield::CommandLine cl;
    cl.headless = true;
    cl.noRender = true;
    // The four waits add up to 2 + 4 + 8 + 16 = 30 s, so 45 s at 60 frames a second leaves 15 s
    // for startup and the loads themselves.
    cl.frames = 45 * 60;
    cl.seed = 3;
    cl.seedGiven = true;
    cl.assets = assets.string();
    cl.dataDir = (dir / "data").string();
    cl.trace = (dir / "trace.jsonl").string();
    ASSERT_EQ(hayfield::RunGame(cl, "hayfield"), 0);

    std::map<std::string, std::vector<int>> failed, loads;
    std::ifstream in(cl.trace);
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        std::string ev = e.value("event", ""), kind = e.value("kind", "");
        if (ev == "AdLoadFailed") failed[kind].push_back(e.value("frame", 0));
        if (ev == "AdLoad") loads[kind].push_back(e.value("frame", 0));
    }
    for (const char* kind : {"interstitial", "rewarded"}) {
        // These two guards keep the indexing below in range: the last pass reads failed[3] and
        // loads[4].
        ASSERT_GE(failed[kind].size(), 4u) << kind;
        ASSERT_GE(loads[kind].size(), 5u) << kind;
        const int waits[] = {2, 4, 8, 16};
        // Load i + 1 is the retry after failure i. If the first failure falls on frame 100, the
        // second load must come on frame 100 + 2 * 60 = 220.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(loads[kind][i + 1] - failed[kind][i], waits[i] * 60) << kind << " retry " << i + 1;
    }
}
