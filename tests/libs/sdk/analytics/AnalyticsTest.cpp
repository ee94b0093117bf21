/*
 * Checks which event ids analytics accepts, when events get through, and when remote config values
 * can be read. Analytics is used through static calls, so the tests watch from outside, with trace
 * captures for events sent and log captures for refusals. Settings go in through Configure before
 * Initialize, and the remote values then arrive as frames run.
 */
#include "libs/sdk/analytics/Analytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "tests/support/RuntimeFixture.h"

using sdk::analytics::Analytics;

namespace {

class AnalyticsSdkTest : public hftest::RuntimeTest {};

// An id is one to five parts split by colons, none of them empty. The total length may reach 64
// characters; 65 is refused.
TEST(AnalyticsEventIds, OneToFivePrintablePartsAreAccepted) {
    struct Case {
        std::string id;
        bool ok;
    } cases[] = {
        {"Clear:0012", true}, {"Ads:Interstitial:0007", true}, {"Lose:-0005", true}, {"a:b:c:d:e", true},
        {"InGame_PlayCount", true}, {std::string(64, 'x'), true},
        {"", false}, {"a:b:c:d:e:f", false}, {":a", false}, {"a:", false}, {"a::b", false},
        {"line\nbreak", false}, {std::string(65, 'x'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(Analytics::IsValidEventId(c.id), c.ok) << c.id;
}

TEST_F(AnalyticsSdkTest, EventsNeedTheSdkStartedAndAValidId) {
    engine::Trace::Capture trace;
    engine::Log::Capture log;
    Analytics::AddDesignEvent("Early:0001");
    EXPECT_TRUE(log.Contains("before Initialize"));
    Analytics::Initialize();
    Analytics::AddDesignEvent("a::b");
    Analytics::AddDesignEvent("Ok:0001", 4.5f);
    // A count of one covers both refusals: neither the early event nor a::b may reach the trace.
    ASSERT_EQ(trace.Count("AnalyticsDesignEvent"), 1);
    for (const auto& e : trace.events()) {
        if (e.value("event", "") != "AnalyticsDesignEvent") continue;
        EXPECT_EQ(e.value("id", ""), "Ok:0001");
        EXPECT_FLOAT_EQ(e.value("value", 0.0f), 4.5f);
    }
}

TEST_F(AnalyticsSdkTest, RemoteValuesArriveAfterTheirDelayOrNever) {
    sdk::analytics::SimulatorSettings s;
    s.remoteConfigDelay = 0.5f;
    s.remoteConfig = {{"k", "v"}};
    Analytics::Configure(s);
    int updates = 0;
    auto sub = Analytics::remoteConfigsUpdated().Subscribe([&](const rx::Unit&) { ++updates; });
    Analytics::Initialize();
    EXPECT_EQ(Analytics::GetRemoteConfigsValueAsString("k", "d"), "d");
    // At 60 frames a second the 0.5 s delay falls due at frame 30, so 29 frames are just short and
    // 31 are past it.
    Frames(29);
    EXPECT_FALSE(Analytics::IsRemoteConfigsReady());
    Frames(2);
    EXPECT_TRUE(Analytics::IsRemoteConfigsReady());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(Analytics::GetRemoteConfigsValueAsString("k", "d"), "v");
    EXPECT_EQ(Analytics::GetRemoteConfigsValueAsString("other", "d"), "d");

    // Resetting first destroys the old runtime before the new one is built; a plain assignment
    // would have both alive for a moment.
    runtime.reset();
    runtime = std::make_unique<engine::Runtime>(hftest::HeadlessOptions());
    std::string problems;
    // A null delay means the values never come, and it is not reported as a problem.
    Analytics::Configure(Analytics::ParseSettings(nlohmann::json::parse(R"({"remoteConfigDelay": null, "remoteConfig": {"n": 3}})"), problems));
    EXPECT_EQ(problems, "");
    Analytics::Initialize();
    Frames(600);
    EXPECT_FALSE(Analytics::IsRemoteConfigsReady());

    // The bad delay is reported by its field name, but the rest of the object is still read, with
    // the number 3 turned into text.
    auto parsed = Analytics::ParseSettings(nlohmann::json::parse(R"({"remoteConfigDelay": -1, "remoteConfig": {"n": 3, "s": "x"}})"), problems);
    EXPECT_NE(problems.find("remoteConfigDelay: expected"), std::string::npos);
    EXPECT_EQ(parsed.remoteConfig.at("n"), "3");
    EXPECT_EQ(parsed.remoteConfig.at("s"), "x");
}

}  // namespace
