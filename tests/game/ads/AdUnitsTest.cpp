/*
 * Tests the ad units on their own, without the service above them: how they load and retry, when
 * their hooks run, and what showing and hiding does. StartSdk comes before the loads,
 * Mediation::Events sends SDK events by hand where a test needs one at a chosen moment, and the
 * trace gives the times from which retry delays are measured. Events go out by ad kind rather than
 * by unit, so two live units of one kind would both hear them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ads/MAXBannerAd.h"
#include "game/ads/MAXInterstitialAd.h"
#include "game/ads/MAXRectangleBannerAd.h"
#include "game/ads/MAXVideoAd.h"
#include "AdsFixture.h"

using namespace hayfield;
using adstest::AdKind;
using adstest::Mediation;

namespace {

// The two full-screen units behave alike on loading; each case runs for both.
struct FullScreenCase {
    const char* kind;
    AdKind sdkKind;
    std::function<std::unique_ptr<NelAbstractAd>(const std::string&)> make;  // made and loaded
    std::string id;
    // The count is reached through the derived type, so each case casts down to its own. The cast
    // is valid only for a unit built by the same case's make.
    std::function<int(NelAbstractAd&)> retryAttempt;
};

std::vector<FullScreenCase> FullScreenCases() {
    return {
        {"interstitial", AdKind::Interstitial,
         [](const std::string& id) {
             auto u = std::make_unique<MAXInterstitialAd>();
             u->LoadAd(id);
             return std::unique_ptr<NelAbstractAd>(std::move(u));
         },
         GlobalMax::INTERSTICIAL_ID(), [](NelAbstractAd& u) { return static_cast<MAXInterstitialAd&>(u).retryAttempt(); }},
        {"rewarded", AdKind::Rewarded,
         [](const std::string& id) {
             auto u = std::make_unique<MAXVideoAd>();
             u->LoadAd(id);
             return std::unique_ptr<NelAbstractAd>(std::move(u));
         },
         GlobalMax::VIDEO_AD_ID(), [](NelAbstractAd& u) { return static_cast<MAXVideoAd&>(u).retryAttempt(); }},
    };
}

class AdUnitsTest : public adstest::AdsTest {};

// The delay is 2 to the power n, with n counted from 1, and capped at 64: n = 6 gives 64, and n =
// 7 stays there instead of giving 128.
TEST(RetryDelay, DoublesFromTwoSecondsUpToSixtyFour) {
    const float expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(MAXInterstitialAd::RetryDelaySeconds(n), expected[n - 1]) << n;
}

TEST_F(AdUnitsTest, SevenFailedLoadsInARowWaitTheDoublingDelays) {
    Mediation::Configure(adstest::SteadyNetwork(0.0f));
    StartSdk();
    for (const auto& c : FullScreenCases()) {
        engine::Trace::Capture trace;
        auto unit = c.make(c.id);
        // 190 s of delays and 8 s of loads put the eighth failure at 198 s; the last half second
        // lets it arrive.
        Seconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 8 * 1.0f + 0.5f);  // the delays and eight 1 s loads
        auto failed = Times(trace, "AdLoadFailed", c.kind);
        auto loads = Times(trace, "AdLoad", c.kind);
        // The loop below reads up to failed[6] and loads[7], so shorter lists must stop the test
        // here.
        ASSERT_GE(failed.size(), 7u) << c.kind;
        ASSERT_GE(loads.size(), 8u) << c.kind;
        const float expected[] = {2, 4, 8, 16, 32, 64, 64};
        // Measured from a failure to the load that follows it. The tolerance is less than a frame
        // of 1/60 s, so a timer one frame off fails.
        for (int i = 0; i < 7; ++i) EXPECT_NEAR(loads[i + 1] - failed[i], expected[i], 0.005f) << c.kind << " retry " << i + 1;
        EXPECT_EQ(c.retryAttempt(*unit), static_cast<int>(failed.size())) << c.kind;
    }
}

TEST_F(AdUnitsTest, ACompletedLoadResetsTheRetryCount) {
    Mediation::Configure(adstest::SteadyNetwork(0.0f));
    StartSdk();
    for (const auto& c : FullScreenCases()) {
        auto unit = c.make(c.id);
        Seconds(1.1f);  // first load failed: retry in 2 s
        ASSERT_EQ(c.retryAttempt(*unit), 1) << c.kind;
        // Sent by hand, since this network fills nothing. The failure sent next must count as the
        // first again, with a delay of 2 s and not 4 s.
        Mediation::Events(c.sdkKind).loaded.OnNext({c.id});
        EXPECT_EQ(c.retryAttempt(*unit), 0) << c.kind;
        engine::Trace::Capture trace;
        Mediation::Events(c.sdkKind).loadFailed.OnNext({c.id, {sdk::ads::AdErrorCode::NoFill, "no fill"}});
        EXPECT_EQ(c.retryAttempt(*unit), 1) << c.kind;
        float failedAt = engine::Time::frameCount() / 60.0f;
        // Two retries fall in this wait: the first failure's after about 1.9 s and the new one
        // after 2 s. Without the reset the new one would wait 4 s, and the last load seen, at 1.9
        // s, would miss the 0.01 s tolerance.
        Seconds(2.5f);
        auto loads = Times(trace, "AdLoad", c.kind);
        ASSERT_FALSE(loads.empty()) << c.kind;
        // The next load is the 2 s retry (the timer of the first failure fired earlier).
        EXPECT_NEAR(loads.back() - failedAt, 2.0f, 0.01f) << c.kind;
        Seconds(3.0f);  // let the retries settle before the unit goes
    }
}

TEST_F(AdUnitsTest, SelfClearingHooksRunOncePerSettingAndTheOthersStay) {
    StartSdk();
    MAXInterstitialAd inter;
    inter.LoadAd(GlobalMax::INTERSTICIAL_ID());
    MAXVideoAd video;
    video.LoadAd(GlobalMax::VIDEO_AD_ID());
    Seconds(1.1f);  // both loaded; events below are the SDK's, app-wide per kind

    auto& ie = Mediation::Events(AdKind::Interstitial);
    auto& ve = Mediation::Events(AdKind::Rewarded);
    const std::string iid = GlobalMax::INTERSTICIAL_ID(), vid = GlobalMax::VIDEO_AD_ID();
    struct Case {
        const char* name;
        NelAbstractAd::Action* hook;
        std::function<void()> fire;
        // Runs after firing twice: 1 for a hook that clears itself, 2 for one that stays set.
        int expectedAfterTwo;
    };
    // The video cases send this too, although it carries the interstitial's id; their hooks are
    // expected to run all the same.
    const sdk::ads::AdErrorEvent err{iid, {sdk::ads::AdErrorCode::NoFill, "x"}};
    std::vector<Case> cases = {
        {"interstitial OnLoaded", &inter.OnLoaded, [&] { ie.loaded.OnNext({iid}); }, 1},
        {"interstitial OnFailedToLoad", &inter.OnFailedToLoad, [&] { ie.loadFailed.OnNext(err); }, 1},
        {"interstitial OnFailed", &inter.OnFailed, [&] { ie.displayFailed.OnNext(err); }, 1},
        {"interstitial OnClosed", &inter.OnClosed, [&] { ie.hidden.OnNext({iid}); }, 2},
        {"video OnLoaded", &video.OnLoaded, [&] { ve.loaded.OnNext({vid}); }, 1},
        {"video OnFailedToLoad", &video.OnFailedToLoad, [&] { ve.loadFailed.OnNext(err); }, 1},
        {"video OnFailed", &video.OnFailed, [&] { ve.displayFailed.OnNext(err); }, 1},
        {"video OnVideoAdClosed", &video.OnVideoAdClosed, [&] { ve.hidden.OnNext({vid}); }, 2},
        {"video OnVideoAdSucceeded", &video.OnVideoAdSucceeded, [&] { ve.rewardReceived.OnNext({vid, {"Reward", 1}}); }, 2},
    };
    for (auto& c : cases) {
        // The hook refers to this local, so it is set back to null before the iteration ends.
        int runs = 0;
        *c.hook = [&runs] { ++runs; };
        c.fire();
        c.fire();
        EXPECT_EQ(runs, c.expectedAfterTwo) << c.name;
        EXPECT_EQ(static_cast<bool>(*c.hook), c.expectedAfterTwo == 2) << c.name;
        if (c.expectedAfterTwo == 1) {
            *c.hook = [&runs] { ++runs; };  // set again: runs again
            c.fire();
            EXPECT_EQ(runs, 2) << c.name;
        }
        *c.hook = nullptr;
        // A load asked for at once by this case's events takes 1 s and so ends here, with no hook
        // set, instead of adding to the next case's count.
        Seconds(1.1f);
    }
}

TEST_F(AdUnitsTest, ShowWithNothingReadyRunsWillShowAndAsksTheSdkForNothing) {
    StartSdk();
    Mediation::Configure(adstest::SteadyNetwork(0.0f));
    MAXInterstitialAd inter;
    inter.LoadAd(GlobalMax::INTERSTICIAL_ID());
    MAXVideoAd video;
    video.LoadAd(GlobalMax::VIDEO_AD_ID());
    Seconds(1.1f);
    engine::Trace::Capture trace;
    int willShow = 0;
    // Both units run WillShow with nothing ready, but their results differ: the video returns
    // false, the interstitial true.
    inter.WillShow = video.WillShow = [&willShow] { ++willShow; };
    EXPECT_FALSE(video.Show());
    EXPECT_FALSE(video.IsShow);
    EXPECT_TRUE(inter.Show());
    EXPECT_EQ(willShow, 2);
    EXPECT_EQ(trace.Count("AdShow"), 0);
}

// The trace starts after the first loads, so it counts reloads. The interstitial's hook sees 1
// because its own reload has already been asked for. The video's hook also sees 1, but that is
// still the interstitial's; the video's reload makes it 2 afterwards.
TEST_F(AdUnitsTest, HiddenHandlersOrderTheReloadAroundTheirHook) {
    StartSdk();
    MAXInterstitialAd inter;
    inter.LoadAd(GlobalMax::INTERSTICIAL_ID());
    MAXVideoAd video;
    video.LoadAd(GlobalMax::VIDEO_AD_ID());
    Seconds(1.1f);

    engine::Trace::Capture trace;
    int loadsWhenClosed = -1;
    inter.OnClosed = [&] { loadsWhenClosed = trace.Count("AdLoad"); };
    ASSERT_TRUE(inter.IsReady());
    inter.Show();
    Seconds(1.2f);  // the headless viewer closes it after 1 s
    EXPECT_EQ(loadsWhenClosed, 1) << "the interstitial asks for its next ad before OnClosed";

    loadsWhenClosed = -1;
    int closes = 0;
    video.OnVideoAdClosed = [&] {
        loadsWhenClosed = trace.Count("AdLoad");
        ++closes;
    };
    ASSERT_TRUE(video.Show());
    EXPECT_TRUE(video.IsShow);
    Seconds(6.2f);  // 5 s video, closed 1 s after its end
    EXPECT_EQ(loadsWhenClosed, 1) << "the video runs OnVideoAdClosed before asking for its next ad";
    EXPECT_EQ(trace.Count("AdLoad"), 2);
    EXPECT_FALSE(video.IsShow);
    // The hook stays set after it has run, so the second viewing below runs it again.
    EXPECT_TRUE(static_cast<bool>(video.OnVideoAdClosed));
    Seconds(1.1f);
    ASSERT_TRUE(video.Show());
    Seconds(6.2f);
    EXPECT_EQ(closes, 2);
}

TEST_F(AdUnitsTest, EmptyOrUnknownUnitIdsFailToLoadWithALogLineAndRetry) {
    StartSdk();
    for (std::string id : {std::string(), std::string("not-a-unit-of-this-app")}) {
        engine::Log::Capture log;
        engine::Trace::Capture trace;
        {
            MAXInterstitialAd unit;
            unit.LoadAd(id);
            // A refused id fails without the 1 s of a real load, so 2.1 s hold two failures: one
            // at once and one at the 2 s retry.
            Seconds(2.1f);
            EXPECT_EQ(unit.retryAttempt(), 2) << id;
        }
        EXPECT_TRUE(log.Contains(id.empty() ? "the ad unit id is empty" : "not known to the ad network")) << id;
        EXPECT_EQ(trace.Count("AdLoad"), 2) << id;
        // The id must reach neither trace nor log. The empty one is left out because find matches
        // an empty string in any text.
        if (!id.empty()) {
            for (const auto& e : trace.events()) {
                EXPECT_EQ(e.dump().find(id), std::string::npos) << e.dump();
            }
        }
        for (const auto& e : log.entries()) {
            EXPECT_TRUE(id.empty() || e.message.find(id) == std::string::npos) << e.message;
        }
    }
}

TEST_F(AdUnitsTest, BannersShowAndHideAtWill) {
    StartSdk();
    MAXBannerAd banner;
    MAXRectangleBannerAd rect;
    banner.LoadAd(GlobalMax::BANNER_ID(), sdk::ads::AdViewPosition::BottomCenter);
    rect.LoadAd(GlobalMax::RECTANGLE_ID(), sdk::ads::AdViewPosition::TopRight);
    Seconds(1.1f);
    struct Case {
        NelAbstractAd& unit;
        AdKind kind;
        std::string id;
    } cases[] = {{banner, AdKind::Banner, GlobalMax::BANNER_ID()}, {rect, AdKind::Rectangle, GlobalMax::RECTANGLE_ID()}};
    for (auto& c : cases) {
        int willShow = 0;
        c.unit.WillShow = [&willShow] { ++willShow; };
        EXPECT_TRUE(c.unit.Show());
        EXPECT_TRUE(c.unit.IsShow);
        EXPECT_TRUE(Mediation::IsViewVisible(c.kind, c.id));
        c.unit.Hide();
        EXPECT_FALSE(c.unit.IsShow);
        EXPECT_FALSE(Mediation::IsViewVisible(c.kind, c.id));
        // Hide does not run WillShow, so the count is still 1 after it.
        EXPECT_EQ(willShow, 1);
        EXPECT_EQ(c.unit.AdUnitId(), c.id);
    }
}

TEST_F(AdUnitsTest, ARetryTimerOutlivingItsUnitDoesNothing) {
    Mediation::Configure(adstest::SteadyNetwork(0.0f));
    StartSdk();
    engine::Trace::Capture trace;
    {
        MAXVideoAd unit;
        unit.LoadAd(GlobalMax::VIDEO_AD_ID());
        // The load fails at 1 s and its retry is due at 3 s, so the unit is destroyed while the
        // timer is pending.
        Seconds(1.1f);
    }
    // Runs to 4.1 s, past the due time; the one AdLoad counted is the unit's first.
    Seconds(3.0f);
    EXPECT_EQ(trace.Count("AdLoad"), 1);
}

}  // namespace
