/*
 * Checks that attribution hands out one instance per key, counts and traces its calls, and keeps
 * the full key out of traces and the log file. GetInstance returns a reference even for a
 * malformed key; Connect on that instance is then traced as not accepted and not counted.
 * Instances belong to the running engine runtime, so replacing it starts the counts again.
 * Validation and masking are also tested directly, without a runtime.
 */
#include "libs/sdk/attribution/Attribution.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/core/Trace.h"
#include "tests/support/RuntimeFixture.h"

using sdk::attribution::Attribution;

namespace {

// A well-formed key has 32 characters, here 26 capitals and 6 digits, so its masked form is 28
// stars and the last four characters.
const std::string KEY = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

class AttributionTest : public hftest::RuntimeTest {};

TEST_F(AttributionTest, OneInstancePerKeyAndEveryCallTracedWithTheKeyMasked) {
    engine::Trace::Capture trace;
    Attribution& a = Attribution::GetInstance(KEY);
    a.Connect();
    a.Connect();
    Attribution& again = Attribution::GetInstance(KEY);
    // Differs from KEY in its first four characters only, so both mask to the same text. Instances
    // must therefore be told apart by the full key.
    Attribution& other = Attribution::GetInstance("ZZZZEFGHIJKLMNOPQRSTUVWXYZ012345");

    EXPECT_EQ(&a, &again);
    EXPECT_NE(&a, &other);
    EXPECT_EQ(a.connectCount(), 2);
    EXPECT_EQ(other.connectCount(), 0);
    EXPECT_EQ(trace.Count("AttributionGetInstance"), 3);
    EXPECT_EQ(trace.Count("AttributionConnect"), 2);
    // Searches the whole dumped event, so a key leaking through any field is caught.
    for (auto& e : trace.events()) {
        EXPECT_EQ(e.dump().find("ABCDEFGH"), std::string::npos) << e.dump();
    }
    EXPECT_EQ(a.maskedKey(), std::string(28, '*') + "2345");
}

TEST_F(AttributionTest, InstancesEndWithTheirRuntime) {
    Attribution::GetInstance(KEY).Connect();
    runtime.reset();
    runtime = std::make_unique<engine::Runtime>(hftest::HeadlessOptions());
    EXPECT_EQ(Attribution::GetInstance(KEY).connectCount(), 0);
}

TEST_F(AttributionTest, MalformedKeyIsRefused) {
    engine::Trace::Capture trace;
    Attribution& a = Attribution::GetInstance("abc");
    a.Connect();
    EXPECT_FALSE(a.keyValid());
    EXPECT_EQ(a.connectCount(), 0);
    ASSERT_EQ(trace.Count("AttributionConnect"), 1);
    // The fallback is true, so an event without the accepted field fails the check too.
    EXPECT_FALSE(trace.events().back().value("accepted", true));
}

TEST(AttributionKey, ValidationAndMasking) {
    struct Case {
        std::string key;
        bool valid;
        std::string masked;
    };
    // Masking works on invalid keys as well, since those are logged too. It keeps the length and
    // the last four characters: 31 characters give 27 stars and 1234. The eight-character key is
    // starred completely.
    const Case cases[] = {
        {KEY, true, std::string(28, '*') + "2345"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", false, std::string(27, '*') + "1234"},   // 31 characters
        {"abcdefghijklmnopqrstuvwxyz012345", false, std::string(28, '*') + "2345"},  // lower case
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\n", false, std::string(28, '*') + "234?"},  // no line breaks in logs
        {"SHORTKEY", false, "********"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Attribution::IsValidKey(c.key), c.valid) << c.key;
        EXPECT_EQ(Attribution::MaskKey(c.key), c.masked) << c.key;
    }
}

TEST(AttributionLog, LinesGoToTheDataFolderWithTheKeyMasked) {
    // The process id keeps test runs going on side by side out of each other's folder, and the
    // removal clears what an earlier run may have left.
    auto dir = std::filesystem::temp_directory_path() / ("hf-attribution-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // The inner scope ends the runtime before the log file is read back.
        auto options = hftest::HeadlessOptions();
        options.dataDir = dir.string();
        engine::Runtime runtime(options);
        Attribution::GetInstance(KEY).Connect();
    }
    std::ifstream in(dir / Attribution::LOG_FILE);
    std::stringstream text;
    text << in.rdbuf();
    // The text is already in memory, so the folder can go before the checks, and a failing check
    // leaves nothing on disk.
    std::filesystem::remove_all(dir);
    std::string log = text.str();
    EXPECT_NE(log.find("GetInstance key=" + std::string(28, '*') + "2345"), std::string::npos) << log;
    EXPECT_NE(log.find("Connect key=" + std::string(28, '*') + "2345 accepted"), std::string::npos) << log;
    EXPECT_EQ(log.find("ABCDEFGH"), std::string::npos) << log;
}

}  // namespace
