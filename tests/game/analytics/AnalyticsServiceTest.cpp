/*
 * Runs the analytics service against a simulated SDK and watches two outputs: the design events
 * captured in the engine trace and the texts passed to a diagnostic sink. The fixture tests step
 * the clock of a headless runtime by hand, so remote values arrive at a known time or not at all.
 * A test that needs a fresh SDK replaces the runtime and configures the simulator again before it
 * builds its service. The file test makes its own runtime with a data folder and reads the events
 * back from disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Trace.h"
#include "game/analytics/AnalyticsService.h"
#include "libs/sdk/analytics/Analytics.h"
#include "tests/support/RuntimeFixture.h"

using namespace hayfield;
using sdk::analytics::Analytics;

namespace {

// Keeps trace order and repeats, so comparing the result with a list checks the order and number
// of the design events too. An event without an id appears as an empty string instead of being
// dropped.
std::vector<std::string> SentIds(const engine::Trace::Capture& trace) {
    std::vector<std::string> ids;
    for (const auto& e : trace.events())
        if (e.value("event", "") == "AnalyticsDesignEvent") ids.push_back(e.value("id", ""));
    return ids;
}

class AnalyticsServiceTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Configure(1.0f);
    }
    // The delay is in simulated seconds; nullopt means the values never arrive. The configured 0.5
    // differs from the fallbacks the tests pass, so a result shows which source it came from.
    void Configure(std::optional<float> delay) {
        sdk::analytics::SimulatorSettings s;
        s.remoteConfigDelay = delay;
        s.remoteConfig = {{"interstitialRate", "0.5"}};
        Analytics::Configure(s);
    }
    void Seconds(float s) { runtime->StepSeconds(s); }
};

// The number is padded to at least four digits and never cut: 12 gives 0012 and 12345 stays whole.
// The minus sign is not counted in the padding, so -5 gives -0005.
TEST_F(AnalyticsServiceTest, EventIdsFromStatesAdKindsAndOrderIds) {
    AnalyticsService a;
    engine::Trace::Capture trace;
    a.SendGameState(0, GameState::None);
    a.SendGameState(12345, GameState::Clear);
    a.SendGameState(-5, GameState::Lose);
    a.SendGameState(12, GameState::Clear);
    // A state without a name is written as its number, here 11.
    a.SendGameState(3, static_cast<GameState>(11));
    a.SendGameState(1, GameState::Pause);
    a.SendShowAds(AdsType::Reward);
    a.SendShowAds(AdsType::Rectangle);
    a.SendShowInterStitialInStage(7);
    a.SendShowInterStitialInStage(3);
    a.SendEvent(AnalyticsService::PlayCount);
    EXPECT_EQ(SentIds(trace), (std::vector<std::string>{"None:0000", "Clear:12345", "Lose:-0005", "Clear:0012", "11:0003",
                                                        "Pause:0001", "Ads:Reward", "Ads:Rectangle", "Ads:Interstitial:0007",
                                                        "Ads:Interstitial:0003", "InGame_PlayCount"}));
    // The smallest 32-bit value: its magnitude does not fit a 32-bit int, so formatting must not
    // negate it in that type.
    EXPECT_EQ(AnalyticsService::FormatD4(-2147483647LL - 1), "-2147483648");
    EXPECT_EQ(ToString(static_cast<AdsType>(-1)), "-1");
    EXPECT_EQ(AnalyticsService::StartUpCount, "OutGame_StartUpCount");
    EXPECT_EQ(AnalyticsService::Reward, "Reward");
}

TEST_F(AnalyticsServiceTest, NumericEventSendsAWholeNumberOrThrowsAndSendsNothing) {
    AnalyticsService a;
    std::vector<std::string> diagnostics;
    a.SetDiagnosticSink([&](const std::string& t) { diagnostics.push_back(t); });
    // Spaces around the number and a leading sign are accepted, but the rest must be digits. The
    // range is that of a 32-bit int: 2147483647 passes and 2147483648 overflows.
    struct Case {
        const char* text;
        int value;  // when accepted
        int error;  // 0 accepted, 1 format, 2 overflow
    } cases[] = {
        {"42", 42, 0},          {" -7 ", -7, 0},        {"+3", 3, 0},         {"2147483647", 2147483647, 0},
        {"-2147483648", -2147483647 - 1, 0},            {"4.2", 0, 1},        {"", 0, 1},
        {"  ", 0, 1},           {"-", 0, 1},            {"1e3", 0, 1},        {"12 3", 0, 1},
        {"0x10", 0, 1},         {"2147483648", 0, 2},   {"-2147483649", 0, 2}, {"99999999999999999999", 0, 2},
    };
    for (const Case& c : cases) {
        // A new capture and an emptied list for each text, so the counts below belong to this case
        // alone.
        engine::Trace::Capture trace;
        diagnostics.clear();
        if (c.error == 1) {
            EXPECT_THROW(a.SendEvent("Score", "points", c.text), std::invalid_argument) << c.text;
        } else if (c.error == 2) {
            // The two exception types are unrelated in the standard library, so a range error
            // reported as a format error fails here.
            EXPECT_THROW(a.SendEvent("Score", "points", c.text), std::overflow_error) << c.text;
        } else {
            a.SendEvent("Score", "points", c.text);
        }
        if (c.error) {
            EXPECT_EQ(trace.Count("AnalyticsDesignEvent"), 0) << c.text;
            EXPECT_TRUE(diagnostics.empty()) << c.text;
            continue;
        }
        // Stops the test here if nothing was sent, since back() on an empty list is undefined.
        ASSERT_EQ(trace.Count("AnalyticsDesignEvent"), 1) << c.text;
        EXPECT_EQ(trace.events().back().value("id", ""), "Score");
        EXPECT_FLOAT_EQ(trace.events().back().value("value", 0.0f), static_cast<float>(c.value)) << c.text;
        // The diagnostic quotes the text as given, not the parsed number: " -7 " keeps both of its
        // spaces.
        EXPECT_EQ(diagnostics, (std::vector<std::string>{std::string("Score: points=") + c.text}));
    }
}

// A component to run the wait on, as a caller would.
class Runner : public engine::Component {};

// Each case looks 0.05 s before and after the expected end. With values at 1 s the wait still runs
// at 0.95 s and is over at 1.05 s.
TEST_F(AnalyticsServiceTest, RemoteValueWaitEndsWhenValuesArriveOrAfterTwoSeconds) {
    struct Case {
        const char* name;
        std::optional<float> delay;
        float endsAt;
    } cases[] = {{"values at 1 s", 1.0f, 1.0f}, {"no values at all", std::nullopt, 2.0f}};
    for (const Case& c : cases) {
        // Without the reset, the new runtime would be built while the old one still exists,
        // because the assignment frees the old one last.
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>(hftest::HeadlessOptions());
        Configure(c.delay);
        AnalyticsService a;
        auto* runner = engine::GameObject::Create("Runner")->AddComponent<Runner>();
        engine::RoutineHandle h = engine::StartRoutine(runner, a.RemoteConfigsReady());
        Seconds(c.endsAt - 0.05f);
        EXPECT_TRUE(h.IsRunning()) << c.name;
        EXPECT_FALSE(a.isLoadRemoteConfig()) << c.name;
        Seconds(0.1f);
        EXPECT_FALSE(h.IsRunning()) << c.name;
        EXPECT_TRUE(a.isLoadRemoteConfig()) << c.name;
        Seconds(1.5f);  // the 2 s timer fires late without further effect
        EXPECT_TRUE(a.isLoadRemoteConfig());

        // The flag never goes back: a later wait ends at its first test.
        engine::RoutineHandle again = engine::StartRoutine(runner, a.RemoteConfigsReady());
        // No frame is stepped after the start, so the routine must have finished inside
        // StartRoutine itself.
        EXPECT_FALSE(again.IsRunning()) << c.name;
        Seconds(2.5f);
    }
}

TEST_F(AnalyticsServiceTest, RemoteValueOrFallbackWithTheDiagnosticTexts) {
    Configure(std::nullopt);
    AnalyticsService a;
    std::vector<std::string> diagnostics;
    a.SetDiagnosticSink([&](const std::string& t) { diagnostics.push_back(t); });
    auto* runner = engine::GameObject::Create("Runner")->AddComponent<Runner>();
    engine::StartRoutine(runner, a.RemoteConfigsReady());
    Seconds(2.1f);
    // The flag says that the wait is over, not that values exist, so a lookup after it can still
    // end in the fallback.
    ASSERT_TRUE(a.isLoadRemoteConfig());
    EXPECT_EQ(a.GetRemoteConfigValue("interstitialRate", "1.0"), "1.0") << "the wait ran out; the SDK has no values";
    EXPECT_EQ(diagnostics.back(), "リモートのkey:interstitialRateが準備されていません");

    runtime.reset();
    runtime = std::make_unique<engine::Runtime>(hftest::HeadlessOptions());
    Configure(0.5f);
    AnalyticsService b;
    b.SetDiagnosticSink([&](const std::string& t) { diagnostics.push_back(t); });
    // Passes the 0.5 s delay. No wait is started for this service, so the flag cannot come from
    // the routine.
    Seconds(0.6f);
    EXPECT_TRUE(b.isLoadRemoteConfig()) << "the SDK's update sets the flag";
    EXPECT_EQ(b.GetRemoteConfigValue("interstitialRate", "1.0"), "0.5");
    EXPECT_EQ(diagnostics.back(), "リモートのvalue:0.5");
    // With values present, a missing key gives the fallback and the same kind of diagnostic as a
    // key that was found.
    EXPECT_EQ(b.GetRemoteConfigValue("missing", "7"), "7");
    EXPECT_EQ(diagnostics.back(), "リモートのvalue:7");
}

TEST(AnalyticsFile, EveryDesignEventIsAJsonLineInTheDataFolder) {
    // The process id keeps parallel runs apart, and the folder is cleared in case an earlier
    // process had the same id.
    auto dir = std::filesystem::temp_directory_path() / ("hf-analytics-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        auto o = hftest::HeadlessOptions();
        o.dataDir = dir.string();
        engine::Runtime runtime(o);
        AnalyticsService a;
        a.SendGameState(12, GameState::Clear);
        a.SendEvent(AnalyticsService::PlayCount, "count", "3");
        a.SendShowInterStitialInStage(7);
    }
    // Read only after the block above has destroyed the runtime that wrote the file.
    std::ifstream in(dir / Analytics::EVENTS_FILE);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // Removed before the assertion, which would leave the test early and the folder behind.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["id"], "Clear:0012");
    // An event sent without a number has no value key at all, rather than a zero.
    EXPECT_FALSE(lines[0].contains("value"));
    EXPECT_EQ(lines[1]["id"], "InGame_PlayCount");
    EXPECT_EQ(lines[1]["value"], 3.0);
    EXPECT_EQ(lines[2]["id"], "Ads:Interstitial:0007");
}

}  // namespace
