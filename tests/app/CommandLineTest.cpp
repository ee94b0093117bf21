/*
 * Checks command line handling at two levels. The first test calls the parser in-process and looks
 * at the parsed fields or the error text; the second starts the built program through the shell
 * and compares its exit status and both output streams. The second also covers what the parser
 * alone can't show, such as the program name before the message.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/CommandLine.h"

using hayfield::ParseCommandLine;

TEST(CommandLineTest, ParsesFlagsAndRefusesBadOnes) {
    std::string err;
    auto c = ParseCommandLine({"--headless", "--frames", "120", "--size", "1080x1920", "--seed", "7",
                               "--trace", "t.jsonl", "--step", "0.02"}, err);
    ASSERT_TRUE(c) << err;
    EXPECT_TRUE(c->headless);
    EXPECT_EQ(c->frames, 120);
    EXPECT_EQ(c->width, 1080);
    EXPECT_EQ(c->height, 1920);
    EXPECT_TRUE(c->seedGiven);
    EXPECT_FLOAT_EQ(c->step, 0.02f);
    // Neither the scene nor a safe area was given above, so these two lines check defaults.
    EXPECT_EQ(c->scene, "Ingame");
    EXPECT_FALSE(c->hasSafeArea);
    // The four numbers are x, y, width and height. The bottom edge is 40 + 860 = 900, inside the
    // default height of 960; the refused row below with height 990 goes past it.
    auto notch = ParseCommandLine({"--safe-area", "0,40,540,860"}, err);
    ASSERT_TRUE(notch) << err;
    EXPECT_TRUE(notch->hasSafeArea);
    EXPECT_FLOAT_EQ(notch->safeArea[1], 40);
    EXPECT_FLOAT_EQ(notch->safeArea[3], 860);

    // Each expected text is a fragment that may stand anywhere in the message, so the wording
    // around it can change without breaking the row.
    struct Bad { std::vector<std::string> args; const char* expect; } bad[] = {
        {{"--fly"}, "unknown flag '--fly'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "not a whole number"},
        {{"--size", "540"}, "not WIDTHxHEIGHT"},
        {{"--size", "0x0"}, "not WIDTHxHEIGHT"},
        {{"--step", "-1"}, "--step"},
        {{"--seed", "-4"}, "--seed"},
        {{"--safe-area", "0,0,540"}, "not x,y,w,h"},
        {{"--safe-area", "0,0,540,990"}, "does not lie inside the 540x960 screen"},
        {{"--video"}, "--video needs a value"},
        {{"--video", ""}, "--video needs a file name"},
        {{"--video-fps", "0"}, "not a frame rate of 1..240"},
        {{"--video-fps", "29.97"}, "not a frame rate of 1..240"},
        {{"--headless", "--no-render", "--video", "a.mp4"}, "--video needs rendering"},
    };
    for (auto& b : bad) {
        EXPECT_FALSE(ParseCommandLine(b.args, err)) << b.args[0];
        EXPECT_NE(err.find(b.expect), std::string::npos) << err;
    }
}

namespace {
// Returns the whole file as text; a file that can't be opened reads as empty.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

// The program itself: a bad flag ends it with status 2 and one line on stderr naming the flag.
TEST(CommandLineTest, BadFlagsExitWithStatusTwoAndSayWhy) {
    namespace fs = std::filesystem;
    // The link names the running test binary, so the program is looked for beside it, whatever the
    // working directory.
    fs::path game = fs::read_symlink("/proc/self/exe").parent_path() / "hayfield";
    if (!fs::exists(game)) GTEST_SKIP() << game << " is not built";
    // The process id keeps test processes running at the same time from overwriting each other's
    // output.
    fs::path out = fs::temp_directory_path() / ("hf-cli-" + std::to_string(::getpid()) + ".out");
    fs::path err = fs::temp_directory_path() / ("hf-cli-" + std::to_string(::getpid()) + ".err");

    struct Row {
        const char* args;
        int status;
        const char* stderrLine;  // nullptr: stderr stays empty
        const char* stdoutHas;
    } rows[] = {
        {"--fly", 2, "hayfield: unknown flag '--fly' (see --help)\n", ""},
        {"--frames ten", 2, "hayfield: --frames: 'ten' is not a whole number >= 0\n", ""},
        {"--headless --frames", 2, "hayfield: --frames needs a value\n", ""},
        {"--help", 0, nullptr, "usage: hayfield"},
        {"--version", 0, nullptr, hayfield::VersionText()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        std::string cmd = "'" + game.string() + "' " + row.args + " >'" + out.string() + "' 2>'" + err.string() + "'";
        // std::system gives a wait status, not the exit code, and WEXITSTATUS means something only
        // after a normal exit, hence the assertion first. The redirections truncate both files, so
        // no row sees the output of the one before.
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), row.status);
        // Compared whole, unlike the fragments above: an extra line on stderr fails the row.
        EXPECT_EQ(Slurp(err), row.stderrLine ? row.stderrLine : "");
        EXPECT_NE(Slurp(out).find(row.stdoutHas), std::string::npos);
    }
    fs::remove(out);
    fs::remove(err);
}
