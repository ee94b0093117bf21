/*
 * Runs the simulated ad network through its life: settings and an SDK key go in, Initialize starts
 * it, then ads are loaded and shown while the runtime steps game time. Results are read from event
 * streams, the log and the trace, since loads, rewards and closings come on later frames. Tests
 * that need a network not yet started destroy the runtime and build another. The last two tests do
 * without the shared fixture.
 */
#include "libs/sdk/ads/Mediation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "tests/support/RuntimeFixture.h"

using namespace sdk::ads;

namespace {

const std::string KEY = std::string(80, 'k') + "-_AB12";
// Each id has fifteen characters, so its masked form in the log test is eleven stars and the last
// four.
const std::string INTER = "inter-unit-0001", VIDEO = "video-unit-0001", BANNER = "banner-unit-001", RECT = "rect-unit-00001";

SimulatorSettings Network(float fill = 1.0f) {
    SimulatorSettings s;
    s.fillRate = fill;
    // Equal bounds take chance out of the load time: the answer comes after one second, so
    // stepping 1.05 s is enough. A fill rate of 1 gives an ad each time, 0 gives none.
    s.loadTimeMin = s.loadTimeMax = 1.0f;
    s.units = {{INTER, AdKind::Interstitial}, {VIDEO, AdKind::Rewarded}, {BANNER, AdKind::Banner}, {RECT, AdKind::Rectangle}};
    return s;
}

class MediationTest : public hftest::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Mediation::Configure(Network());
    }
    void StartSdk() {
        Mediation::SetSdkKey(KEY);
        Mediation::Initialize();
        // Past the default start delay, which the first test places between 0.45 and 0.55 s.
        runtime->StepSeconds(0.6f);
        ASSERT_TRUE(Mediation::IsInitialized());
    }
    void Seconds(float s) { runtime->StepSeconds(s); }
};

TEST_F(MediationTest, InitialisesAfterItsDelayAndOnlyWithAWellFormedKey) {
    int reports = 0;
    auto sub = Mediation::initialized().Subscribe([&](const SdkConfiguration&) { ++reports; });
    Mediation::SetSdkKey(KEY);
    Mediation::Initialize();
    EXPECT_FALSE(Mediation::IsInitialized());
    Seconds(0.45f);
    EXPECT_EQ(reports, 0);
    Seconds(0.1f);
    EXPECT_EQ(reports, 1);
    {
        engine::Log::Capture log;
        Mediation::Initialize();
        Seconds(1);
        EXPECT_EQ(reports, 1);
    }

    // The refused keys are an empty one, one of 85 characters, and one as long as KEY, 86, but
    // ending in a character that is not allowed.
    for (std::string bad : {std::string(), std::string(85, 'a'), std::string(85, 'a') + "!"}) {
        // Destroys the old runtime before the new one is built; assigning straight away would have
        // both alive for a moment.
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>(hftest::HeadlessOptions());
        engine::Log::Capture log;
        engine::Trace::Capture trace;
        Mediation::SetSdkKey(bad);
        Mediation::Initialize();
        Seconds(2);
        EXPECT_FALSE(Mediation::IsInitialized()) << bad;
        EXPECT_TRUE(log.Contains("the SDK does not start")) << bad;
        for (const auto& e : trace.events()) {
            // Not even the first eight characters of a key may reach the trace. The guard passes
            // over the empty key, whose prefix would be found in any text.
            if (bad.size() > 8) {
                EXPECT_EQ(e.dump().find(bad.substr(0, 8)), std::string::npos) << e.dump();
            }
        }
    }
    EXPECT_TRUE(Mediation::IsValidSdkKey(KEY));
}

TEST_F(MediationTest, LoadsThatCannotStartFailOnALaterFrameWithAReason) {
    // A row has one thing wrong at a time: the first pairs a known id with its right kind, so that
    // just the missing start can be to blame.
    struct Case {
        const char* name;
        AdKind kind;
        std::string id;
        bool init;
        const char* reason;
    } cases[] = {
        {"before initialisation", AdKind::Interstitial, INTER, false, "not initialised"},
        {"empty id", AdKind::Interstitial, "", true, "the ad unit id is empty"},
        {"unknown id", AdKind::Rewarded, "nobody-knows-me", true, "not known to the ad network"},
        {"id of another kind", AdKind::Rewarded, INTER, true, "belongs to a interstitial unit"},
    };
    for (const Case& c : cases) {
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>(hftest::HeadlessOptions());
        Mediation::Configure(Network());
        if (c.init) StartSdk();
        engine::Log::Capture log;
        std::vector<AdErrorEvent> failures;
        auto sub = Mediation::Events(c.kind).loadFailed.Subscribe([&](const AdErrorEvent& e) { failures.push_back(e); });
        // A failure reported inside Load would make a handler that loads again, as in the
        // same-seed test, call itself over and over. The report takes a few frames, not the
        // one-second load time.
        Mediation::Load(c.kind, c.id);
        EXPECT_TRUE(failures.empty()) << c.name << ": never inside the call";
        Seconds(0.05f);
        ASSERT_EQ(failures.size(), 1u) << c.name;
        EXPECT_EQ(failures[0].adUnitId, c.id);
        EXPECT_NE(failures[0].error.message.find(c.reason), std::string::npos) << c.name << ": " << failures[0].error.message;
        EXPECT_TRUE(log.Contains(c.reason)) << c.name;
        EXPECT_FALSE(Mediation::IsReady(c.kind, c.id));
    }
}

TEST_F(MediationTest, FullScreenAdLoadsShowsOnceAndReportsItsLife) {
    StartSdk();
    std::vector<std::string> seen;
    auto& ev = Mediation::Events(AdKind::Interstitial);
    rx::CompositeDisposable subs;
    subs.Add(ev.loaded.Subscribe([&](const AdEvent&) { seen.push_back("loaded"); }));
    subs.Add(ev.displayed.Subscribe([&](const AdEvent&) { seen.push_back("displayed"); }));
    subs.Add(ev.clicked.Subscribe([&](const AdEvent&) { seen.push_back("clicked"); }));
    subs.Add(ev.hidden.Subscribe([&](const AdEvent&) { seen.push_back("hidden"); }));
    subs.Add(ev.displayFailed.Subscribe([&](const AdErrorEvent& e) { seen.push_back("failed " + e.error.message); }));

    Mediation::Load(AdKind::Interstitial, INTER);
    Mediation::Load(AdKind::Interstitial, INTER);  // one load at a time
    Seconds(1.05f);
    EXPECT_TRUE(Mediation::IsReady(AdKind::Interstitial, INTER));
    Mediation::Show(AdKind::Interstitial, INTER);
    EXPECT_FALSE(Mediation::IsReady(AdKind::Interstitial, INTER)) << "an ad shows once";
    EXPECT_EQ(Mediation::ShownKind(), AdKind::Interstitial);
    // The first ad is still on screen. This call is turned down through displayFailed without
    // disturbing it: the click and the hidden event still follow.
    Mediation::Show(AdKind::Interstitial, INTER);  // nothing ready now
    Seconds(0.05f);
    EXPECT_TRUE(Mediation::ClickShownAd());
    Seconds(1.0f);  // the headless viewer closes it 1 s after it showed
    EXPECT_FALSE(Mediation::ShownKind());
    EXPECT_FALSE(Mediation::CloseShownAd());
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "displayed", "failed no ad is ready for the unit", "clicked", "hidden"}));
}

TEST_F(MediationTest, RewardedVideoGrantsItsRewardAtItsEndAndNotWhenClosedEarly) {
    auto s = Network();
    s.rewardedLength = 3.0f;
    Mediation::Configure(s);
    StartSdk();
    auto& ev = Mediation::Events(AdKind::Rewarded);
    int rewards = 0, hidden = 0;
    auto r = ev.rewardReceived.Subscribe([&](const RewardEvent& e) {
        ++rewards;
        EXPECT_EQ(e.reward.label, "Reward");
        EXPECT_EQ(e.reward.amount, 1);
    });
    auto h = ev.hidden.Subscribe([&](const AdEvent&) { ++hidden; });

    Mediation::Load(AdKind::Rewarded, VIDEO);
    Seconds(1.05f);
    Mediation::Show(AdKind::Rewarded, VIDEO);
    // With 2.9 of 3 seconds played there is no reward yet. The next 0.15 s passes the end and
    // grants it, but the ad stays up until the viewer closes it at 4 s; the last step reaches 4.05
    // s.
    Seconds(2.9f);
    EXPECT_EQ(rewards, 0);
    EXPECT_NEAR(Mediation::RewardedSecondsLeft(), 0.1f, 0.02f);
    Seconds(0.15f);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(hidden, 0);
    Seconds(1.0f);  // closed by the headless viewer 1 s after the end
    EXPECT_EQ(hidden, 1);

    Mediation::Load(AdKind::Rewarded, VIDEO);
    Seconds(1.05f);
    Mediation::Show(AdKind::Rewarded, VIDEO);
    Seconds(1.0f);
    EXPECT_TRUE(Mediation::CloseShownAd());
    // Longer than the two seconds left of the video plus the viewer's one-second wait, so a late
    // reward or a second hidden event would show up.
    Seconds(5.0f);
    EXPECT_EQ(hidden, 2);
    EXPECT_EQ(rewards, 1) << "closing early gives no reward";
}

TEST_F(MediationTest, SameSeedSameNetwork) {
    auto run = [this](std::optional<uint32_t> seed) {
        runtime.reset();
        auto o = hftest::HeadlessOptions();
        o.seed = seed.value_or(0);
        // Tells a missing seed from a given seed of 0, as o.seed is 0 in both cases.
        o.seedGiven = seed.has_value();
        runtime = std::make_unique<engine::Runtime>(o);
        // About half the loads and half the displays fail, and load times vary from 0.2 to 2 s, so
        // a run depends on many random draws.
        auto s = Network(0.5f);
        s.loadTimeMin = 0.2f;
        s.loadTimeMax = 2.0f;
        s.displayFailureRate = 0.5f;
        Mediation::Configure(s);
        StartSdk();
        engine::Trace::Capture trace;
        std::vector<std::string> log;
        // The four handlers close a loop: a loaded ad is shown, and a failed load, a failed
        // display or a closed ad loads the next. One Load thus keeps the network busy for the
        // sixty seconds.
        auto sub = Mediation::Events(AdKind::Interstitial).loadFailed.Subscribe([](const AdErrorEvent&) {
            Mediation::Load(AdKind::Interstitial, INTER);
        });
        auto hid = Mediation::Events(AdKind::Interstitial).hidden.Subscribe([](const AdEvent&) { Mediation::Load(AdKind::Interstitial, INTER); });
        auto df = Mediation::Events(AdKind::Interstitial).displayFailed.Subscribe([](const AdErrorEvent&) { Mediation::Load(AdKind::Interstitial, INTER); });
        auto ld = Mediation::Events(AdKind::Interstitial).loaded.Subscribe([](const AdEvent&) { Mediation::Show(AdKind::Interstitial, INTER); });
        Mediation::Load(AdKind::Interstitial, INTER);
        Seconds(60);
        for (const auto& e : trace.events()) log.push_back(std::to_string(e.value("frame", 0)) + " " + e.value("event", ""));
        return log;
    };
    auto a = run(7), b = run(7), c = run(8);
    // The minimum keeps two nearly empty runs from passing as equal, and the run with seed 8 shows
    // that the seed matters.
    EXPECT_GT(a.size(), 40u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(run(std::nullopt), run(std::nullopt)) << "without --seed runs repeat too";
}

TEST_F(MediationTest, AdViewsAreCreatedHiddenAndShowOnceFilled) {
    StartSdk();
    // Creating a view starts its load without a call to Load. The ShowView that follows is
    // remembered, so the view appears by itself once filled.
    Mediation::CreateView(AdKind::Banner, BANNER, AdViewPosition::TopCenter);
    Mediation::ShowView(AdKind::Banner, BANNER);
    EXPECT_FALSE(Mediation::IsViewVisible(AdKind::Banner, BANNER)) << "nothing to show before it loads";
    Seconds(1.05f);
    EXPECT_TRUE(Mediation::IsViewVisible(AdKind::Banner, BANNER));
    Mediation::HideView(AdKind::Banner, BANNER);
    EXPECT_FALSE(Mediation::IsViewVisible(AdKind::Banner, BANNER));
    // Shown again first, so that DestroyView has a visible view to take down.
    Mediation::ShowView(AdKind::Banner, BANNER);
    Mediation::DestroyView(AdKind::Banner, BANNER);
    EXPECT_FALSE(Mediation::IsViewVisible(AdKind::Banner, BANNER));
    engine::Log::Capture log;
    Mediation::ShowView(AdKind::Rectangle, RECT);
    EXPECT_TRUE(log.Contains("no rectangle was created"));

    // An unfilled view tries again by itself while it exists.
    Mediation::Configure(Network(0.0f));
    engine::Trace::Capture trace;
    Mediation::CreateView(AdKind::Rectangle, RECT, AdViewPosition::Centered);
    // The first try fails at 1 s, a 15 s pause follows, and the second fails at 17 s: two failures
    // within 17.05 s.
    Seconds(1.05f + 15 + 1.0f);
    EXPECT_EQ(trace.Count("AdLoadFailed"), 2);
    auto s = Network(1.0f);
    Mediation::Configure(s);
    Mediation::ShowView(AdKind::Rectangle, RECT);
    // The third try starts at 32 s and fills at 33 s under the settings just changed; the steps
    // add up to 33.05 s.
    Seconds(16);
    EXPECT_TRUE(Mediation::IsViewVisible(AdKind::Rectangle, RECT));
}

TEST(MediationSettings, ReadFromJsonWithProblemsNamedAndDefaultsKept) {
    std::string problems;
    auto good = Mediation::ParseSettings(nlohmann::json::parse(R"({
        "initDelay": 0.25, "fillRate": 0.5, "loadTime": [0.5, 2], "displayFailureRate": 0.1,
        "rewardedLength": 30, "viewerCloseAfter": 2, "viewerSkipsAfter": 4, "reward": {"label": "Coins", "amount": 50},
        "units": {"aaaa1111bbbb2222": "banner", "cccc3333dddd4444": "rewarded"}})"), problems);
    EXPECT_EQ(problems, "");
    EXPECT_FLOAT_EQ(good.initDelay, 0.25f);
    EXPECT_FLOAT_EQ(good.fillRate, 0.5f);
    EXPECT_FLOAT_EQ(good.loadTimeMin, 0.5f);
    EXPECT_FLOAT_EQ(good.loadTimeMax, 2.0f);
    EXPECT_FLOAT_EQ(good.displayFailureRate, 0.1f);
    EXPECT_FLOAT_EQ(good.rewardedLength, 30.0f);
    ASSERT_TRUE(good.viewerSkipsAfter);
    EXPECT_FLOAT_EQ(*good.viewerSkipsAfter, 4.0f);
    EXPECT_EQ(good.reward.label, "Coins");
    EXPECT_EQ(good.reward.amount, 50);
    EXPECT_EQ(good.units.at("cccc3333dddd4444"), AdKind::Rewarded);

    // The problem text need only be part of the message. In the last row the unit id is masked
    // except for its ending, where d-42 is written d?42.
    struct Case {
        const char* json;
        const char* problem;
    } cases[] = {
        {R"({"fillRate": 1.5})", "fillRate: expected a number from 0 to 1"},
        {R"({"fillRate": "all"})", "fillRate: expected a number"},
        {R"({"loadTime": [2, 1]})", "loadTime: expected"},
        {R"({"loadTime": -1})", "loadTime: expected"},
        {R"({"rewardedLength": 0})", "rewardedLength: expected"},
        {R"({"reward": {"label": "x"}})", "reward: expected"},
        {R"({"units": ["a"]})", "units: expected an object"},
        {R"({"units": {"secret-unit-id-42": "video"}})", "units: unit *************d?42: expected"},
    };
    SimulatorSettings defaults;
    for (const Case& c : cases) {
        // Emptied for each case, so that a match cannot come from an earlier one.
        problems.clear();
        auto s = Mediation::ParseSettings(nlohmann::json::parse(c.json), problems);
        EXPECT_NE(problems.find(c.problem), std::string::npos) << c.json << " -> " << problems;
        EXPECT_EQ(problems.find("secret-unit"), std::string::npos) << problems;
        // A rejected value leaves the default standing, and a unit with an unknown kind is not
        // kept.
        EXPECT_FLOAT_EQ(s.fillRate, defaults.fillRate);
        EXPECT_TRUE(s.units.empty());
    }
}

TEST(MediationLog, CallsAndEventsGoToTheDataFolderWithIdsMasked) {
    auto dir = std::filesystem::temp_directory_path() / ("hf-ads-" + std::to_string(::getpid()));
    // The process id keeps test runs at the same time apart; this clears anything left under the
    // same name.
    std::filesystem::remove_all(dir);
    {
        // This block ends the runtime before the file is opened, so the log is read after its
        // writer is gone.
        auto o = hftest::HeadlessOptions();
        o.dataDir = dir.string();
        engine::Runtime runtime(o);
        Mediation::Configure(Network());
        Mediation::SetSdkKey(KEY);
        Mediation::Initialize();
        runtime.StepSeconds(0.6f);
        Mediation::Load(AdKind::Interstitial, INTER);
        runtime.StepSeconds(1.1f);
    }
    std::ifstream in(dir / Mediation::LOG_FILE);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove_all(dir);
    std::string log = text.str();
    EXPECT_NE(log.find("interstitial ***********0001 loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("initialised"), std::string::npos) << log;
    EXPECT_EQ(log.find(INTER), std::string::npos) << log;
    EXPECT_EQ(log.find(KEY.substr(0, 20)), std::string::npos) << log;
}

}  // namespace
