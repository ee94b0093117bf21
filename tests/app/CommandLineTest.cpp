#include <gtest/gtest.h>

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
    EXPECT_EQ(c->scene, "Ingame");

    struct Bad { std::vector<std::string> args; const char* expect; } bad[] = {
        {{"--fly"}, "unknown flag '--fly'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "not a whole number"},
        {{"--size", "540"}, "not WIDTHxHEIGHT"},
        {{"--size", "0x0"}, "not WIDTHxHEIGHT"},
        {{"--step", "-1"}, "--step"},
        {{"--seed", "-4"}, "--seed"},
    };
    for (auto& b : bad) {
        EXPECT_FALSE(ParseCommandLine(b.args, err)) << b.args[0];
        EXPECT_NE(err.find(b.expect), std::string::npos) << err;
    }
}
