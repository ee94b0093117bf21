/*
 * Drives AdService against the fixture's simulated ad network and checks what a caller hears back:
 * one success or one failure per request, and at what moment. Booted makes a service with its SDK
 * started and its ads asked for, Outcome counts the two callbacks, and Seconds moves time on so
 * that events and timers can run. The network settings are shared state, so a test sets them
 * before Booted, and one that needs others halfway calls Restart. A trace shows the SDK calls that
 * the counts alone would not reveal.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/ads/AdService.h"
#include "AdsFixture.h"

using namespace hayfield;
using adstest::AdKind;
using adstest::Mediation;

namespace {

// Counts how often a request reports each way. The callbacks hold this object's address, so it
// must stay in place and outlive any request still waiting.
struct Outcome {
    int success = 0, failed = 0;
    AdService::Action Success() {
        return [this] { ++success; };
    }
    AdService::Action Failed() {
        return [this] { ++failed; };
    }
};

class AdServiceTest : public adstest::AdsTest {
protected:
    // A booted service: the SDK initialised and, as the boot object does, the video loaded.
    std::unique_ptr<AdService> Booted(AdService::Rules rules = {}) {
        auto ads = std::make_unique<AdService>(std::move(rules));
        ads->LoadAdOnBoot();
        Seconds(0.6f);
        EXPECT_TRUE(ads->IsMaxInitialized);
        // Boot asks for the interstitial alone, so the video is loaded by hand, once the SDK is
        // up.
        ads->MAXVideoAdInstace.LoadAd(GlobalMax::VIDEO_AD_ID());
        // Longer than the network's 1 s load. Some tests want no ad, so it is left to the test to
        // assert IsReady.
        Seconds(1.1f);
        return ads;
    }
};

// An ad is shown when the draw is at most the rate in percent: 0.3 admits a draw of 30 and refuses
// 31. With draws from 1 to 99, a rate of 0 therefore never shows and 0.99 shows even for the
// highest draw.
TEST_F(AdServiceTest, RateTestDrawsOnceAndCompares) {
    struct Case {
        float rate;
        int draw;
        bool shown;
    } cases[] = {
        {1.0f, 99, true}, {1.0f, 1, true},  {0.0f, 1, false}, {0.0f, 99, false}, {0.99f, 99, true},
        {0.01f, 1, true}, {0.01f, 2, false}, {0.3f, 30, true}, {0.3f, 31, false},
    };
    for (const Case& c : cases) {
        int draws = 0;
        AdService ads(AdService::Rules{.showInterstitialRate = c.rate, .draw = [&] {
                                           ++draws;
                                           return c.draw;
                                       }});
        EXPECT_EQ(ads.CanShowFullScreenAd(), c.shown) << c.rate << " " << c.draw;
        // A second draw would give the request another chance and change the effective rate.
        EXPECT_EQ(draws, 1);
    }
    // The engine's draw lies in 1..99.
    AdService ads;
    // The upper bound of Range is exclusive. If 100 could come up, a rate of 0.99 would now and
    // then refuse.
    for (int i = 0; i < 2000; ++i) {
        int r = engine::Random::Range(1, 100);
        ASSERT_TRUE(r >= 1 && r <= 99) << r;
    }
}

TEST_F(AdServiceTest, FullScreenRequestRefusedByTheRateFailsAtOnceAndLeavesTheUnitAlone) {
    auto ads = Booted({.showInterstitialRate = 0.0f});
    Outcome o;
    ads->ShowFullScreenAd(o.Success(), o.Failed());
    EXPECT_EQ(o.failed, 1);
    // A hook left by a refused request would run with some later ad and report to a caller already
    // told of the failure.
    EXPECT_FALSE(static_cast<bool>(ads->MAXInterStitialAdInstance.WillShow));
    EXPECT_FALSE(static_cast<bool>(ads->MAXInterStitialAdInstance.OnClosed));
    Seconds(3);
    EXPECT_EQ(o.success, 0);
    EXPECT_EQ(o.failed, 1);
}

TEST_F(AdServiceTest, FullScreenRequestSucceedsOnceAfterTheAdCloses) {
    auto ads = Booted();
    ASSERT_TRUE(ads->MAXInterStitialAdInstance.IsReady());
    Outcome o;
    engine::Trace::Capture trace;
    ads->ShowFullScreenAd(o.Success(), o.Failed());
    EXPECT_EQ(Mediation::ShownKind(), AdKind::Interstitial);
    // The viewer closes an interstitial after 1 s, so at 0.5 s it is still on screen and at 1.5 s
    // it has closed.
    Seconds(0.5f);
    EXPECT_EQ(o.success, 0) << "success only once the ad has closed";
    Seconds(1.0f);
    EXPECT_EQ(o.success, 1);
    EXPECT_EQ(o.failed, 0);
    Seconds(2.0f);  // the unit has reloaded; nothing reports again
    EXPECT_EQ(o.success, 1);
    EXPECT_TRUE(ads->MAXInterStitialAdInstance.IsReady());
    EXPECT_EQ(trace.Count("AdServiceReport"), 1);
}

// Mended: a request whose interstitial is not ready, or fails to display, reports failedCB.
TEST_F(AdServiceTest, FullScreenRequestWithoutADisplayedAdFails) {
    {
        SCOPED_TRACE("nothing ready");
        Mediation::Configure(adstest::SteadyNetwork(0.0f));
        auto ads = Booted();
        Outcome o;
        int willShow = 0;
        ads->ShowFullScreenAd(o.Success(), o.Failed());
        EXPECT_EQ(o.failed, 1);
        // Set after the request, so the count belongs to the direct call below. Show() runs
        // WillShow and returns true even with no ad, so its result cannot tell a caller whether
        // anything appeared.
        ads->MAXInterStitialAdInstance.WillShow = [&] { ++willShow; };
        EXPECT_TRUE(ads->MAXInterStitialAdInstance.Show()) << "the unit's Show() still returns true";
        EXPECT_EQ(willShow, 1);
        Seconds(3);
        EXPECT_EQ(o.success + o.failed, 1);
    }
    {
        SCOPED_TRACE("display failure");
        auto settings = adstest::SteadyNetwork();
        settings.displayFailureRate = 1.0f;
        Restart(settings);
        auto ads = Booted();
        ASSERT_TRUE(ads->MAXInterStitialAdInstance.IsReady());
        Outcome o;
        ads->ShowFullScreenAd(o.Success(), o.Failed());
        EXPECT_EQ(o.failed, 0) << "the failure comes as the SDK's event";
        Seconds(0.1f);
        EXPECT_EQ(o.failed, 1);
        Seconds(3);
        EXPECT_EQ(o.success + o.failed, 1);
    }
}

// Mended: a second request while the first one's ad is on screen would take its hooks and leave
// the first caller waiting for ever.
TEST_F(AdServiceTest, ARequestWhileAnAdIsOnScreenFailsAndTheFirstStillReports) {
    auto ads = Booted();
    Outcome first, second;
    ads->ShowFullScreenAd(first.Success(), first.Failed());
    // The first ad is still on screen, so this request fails at once and the first one's hooks
    // stay in place.
    ads->ShowFullScreenAd(second.Success(), second.Failed());
    EXPECT_EQ(second.failed, 1);
    Seconds(1.5f);
    EXPECT_EQ(first.success, 1);
    Seconds(1.5f);  // the next interstitial loads
    ads->ShowFullScreenAd(second.Success(), second.Failed());
    Seconds(1.5f);
    EXPECT_EQ(second.success, 1) << "a later request shows again";

    Outcome video1, video2;
    ads->ShowRewardVideoAd(video1.Success(), video1.Failed());
    Seconds(1);
    ads->ShowRewardVideoAd(video2.Success(), video2.Failed());
    // Unlike the full-screen refusal, a rewarded one reports after the 0.3 s finish step.
    Seconds(0.35f);
    EXPECT_EQ(video2.failed, 1);
    // This brings the total to 6.85 s, past the 6.3 s the first video needs: 5 s of play, 1 s
    // until it is closed and 0.3 s for the verdict.
    Seconds(5.5f);
    EXPECT_EQ(video1.success, 1);
    EXPECT_EQ(video1.failed + video2.success, 0);
}

TEST_F(AdServiceTest, RewardedRequestBeforeInitialisationFailsAfterTheFinishStep) {
    AdService ads;
    Outcome o;
    ads.ShowRewardVideoAd(o.Success(), o.Failed());
    EXPECT_FALSE(static_cast<bool>(ads.MAXVideoAdInstace.WillShow));
    EXPECT_FALSE(static_cast<bool>(ads.MAXVideoAdInstace.OnVideoAdClosed));
    EXPECT_FALSE(static_cast<bool>(ads.MAXVideoAdInstace.OnFailedToLoad));
    // The two waits bracket the 0.3 s finish step: no report at 0.28 s, one at 0.32 s.
    Seconds(0.28f);
    EXPECT_EQ(o.failed, 0);
    Seconds(0.04f);
    EXPECT_EQ(o.failed, 1);
    Seconds(2);
    EXPECT_EQ(o.success + o.failed, 1);
}

TEST_F(AdServiceTest, RewardedShowReturnsFalseWithNothingReadyAndAsksNothing) {
    Mediation::Configure(adstest::SteadyNetwork(0.0f));
    auto ads = Booted();
    engine::Trace::Capture trace;
    Outcome o;
    ads->ShowRewardVideoAd(o.Success(), o.Failed());
    EXPECT_EQ(trace.Count("AdShow"), 0);
    Seconds(0.35f);
    EXPECT_EQ(o.failed, 1);
    EXPECT_EQ(o.success, 0);
}

TEST_F(AdServiceTest, RewardedVideoWatchedToTheEndSucceedsOnceAndEarlyCloseFails) {
    {
        auto ads = Booted();
        Outcome o;
        ads->ShowRewardVideoAd(o.Success(), o.Failed());
        EXPECT_TRUE(ads->MAXVideoAdInstace.IsShow);
        Seconds(6.1f);  // 5 s video, the viewer closes 1 s after its end
        EXPECT_EQ(o.success, 0) << "the verdict waits 0.3 s after the closing";
        Seconds(0.35f);
        EXPECT_EQ(o.success, 1);
        EXPECT_EQ(o.failed, 0);
        // Hooks left from the ended request: a later load failure reports nothing for it.
        Mediation::Events(AdKind::Rewarded).loadFailed.OnNext({GlobalMax::VIDEO_AD_ID(), {sdk::ads::AdErrorCode::NoFill, "x"}});
        // A stray close would start the finish step again if the ended request still listened; the
        // second that follows leaves room for its 0.3 s.
        Mediation::Events(AdKind::Rewarded).hidden.OnNext({GlobalMax::VIDEO_AD_ID()});
        Seconds(1);
        EXPECT_EQ(o.success, 1);
        EXPECT_EQ(o.failed, 0);
    }
    {
        auto settings = adstest::SteadyNetwork();
        settings.viewerSkipsAfter = 2.0f;
        Restart(settings);
        auto ads = Booted();
        Outcome o;
        ads->ShowRewardVideoAd(o.Success(), o.Failed());
        Seconds(2.5f);
        EXPECT_EQ(o.failed, 1) << "closed at 2 s of 5: no reward";
        Seconds(5);
        EXPECT_EQ(o.success, 0);
        EXPECT_EQ(o.failed, 1);
    }
}

// A reward may be delivered after the close, so the verdict is held back for 0.3 s. Here the
// viewer skips at 1 s and earns nothing, and the rewards are sent by hand inside that gap.
TEST_F(AdServiceTest, RewardArrivingWithinTheFinishStepAfterTheCloseCountsOnce) {
    auto settings = adstest::SteadyNetwork();
    settings.viewerSkipsAfter = 1.0f;
    Mediation::Configure(settings);
    auto ads = Booted();
    Outcome o;
    ads->ShowRewardVideoAd(o.Success(), o.Failed());
    // Stops at the frame where the ad leaves the screen, so that after the next 0.05 s about 0.25
    // s of the finish step is still left.
    runtime->StepUntil([] { return !Mediation::ShownKind(); });
    Seconds(0.05f);  // the hidden event is delivered; the finish step is running
    ASSERT_EQ(o.success + o.failed, 0);
    Mediation::Events(AdKind::Rewarded).rewardReceived.OnNext({GlobalMax::VIDEO_AD_ID(), {"Reward", 1}});
    Mediation::Events(AdKind::Rewarded).rewardReceived.OnNext({GlobalMax::VIDEO_AD_ID(), {"Reward", 1}});
    Seconds(0.3f);
    EXPECT_EQ(o.success, 1);
    EXPECT_EQ(o.failed, 0);
    Seconds(2);
    EXPECT_EQ(o.success + o.failed, 1);
}

TEST_F(AdServiceTest, ForcedSuccessWithNoAdReportsSuccessAtOnceAndNothingElse) {
    Mediation::Configure(adstest::SteadyNetwork(0.0f));
    auto ads = Booted({.forceSuccessVideoAd = true});
    Outcome o;
    ads->ShowRewardVideoAd(o.Success(), o.Failed());
    EXPECT_EQ(o.success, 1);
    // The failed load came about 0.1 s before Booted returned, so its 2 s retry and the 1 s load
    // after it end in another failure at about 2.9 s, inside this wait.
    Seconds(3);  // the video unit keeps failing to load while its hooks point at the request
    EXPECT_EQ(o.success, 1);
    EXPECT_EQ(o.failed, 0);
}

// There is no result to compare: the test passes if no path calls an empty callback. The waits
// matter because some paths report late, the rewarded ones after the finish step.
TEST_F(AdServiceTest, AbsentCallbacksAreSkippedOnEveryPath) {
    {
        AdService cold;
        cold.ShowRewardVideoAd(nullptr, nullptr);
        cold.ShowFullScreenAd(nullptr, nullptr);
        cold.ShowBannerBottom(nullptr);
        Seconds(0.5f);
    }
    auto ads = Booted();
    ads->ShowFullScreenAd(nullptr, nullptr);
    Seconds(2);
    ads->ShowRewardVideoAd(nullptr, nullptr);
    Seconds(7);
    AdService refused({.showInterstitialRate = 0.0f, .forceSuccessVideoAd = true});
    refused.ShowFullScreenAd(nullptr, nullptr);
    refused.ShowRewardVideoAd(nullptr, nullptr);
    Seconds(1);
    SUCCEED();
}

TEST_F(AdServiceTest, HiddenRectangleIsCreatedAgainAtBottomCentreBeforeItShows) {
    auto ads = Booted();
    ads->LoadRectangleBanner();
    Seconds(1.1f);
    ads->ShowRectangleBanner();
    ASSERT_TRUE(Mediation::IsViewVisible(AdKind::Rectangle, GlobalMax::RECTANGLE_ID()));
    engine::Trace::Capture trace;
    ads->HideRectangleBanner();
    ads->ShowRectangleBanner();
    std::vector<std::string> calls;
    // Keeps the order of the calls, which counts could not show. Of the three expected events the
    // create alone carries a position, hence the trailing spaces in the other strings.
    for (const auto& e : trace.events())
        if (e.value("kind", "") == "rectangle") calls.push_back(e.value("event", "") + " " + e.value("position", ""));
    EXPECT_EQ(calls, (std::vector<std::string>{"AdViewHide ", "AdViewCreate bottom-centre", "AdViewShow "}));
    // IsShow records the request, not the screen: it is already true while the new view is still
    // loading.
    EXPECT_TRUE(ads->MAXRectangleBannerAdInstance.IsShow);
    EXPECT_EQ(ads->MAXRectangleBannerAdInstance.AdUnitId(), GlobalMax::RECTANGLE_ID());
    EXPECT_FALSE(Mediation::IsViewVisible(AdKind::Rectangle, GlobalMax::RECTANGLE_ID())) << "a fresh view loads first";
    Seconds(1.1f);
    EXPECT_TRUE(Mediation::IsViewVisible(AdKind::Rectangle, GlobalMax::RECTANGLE_ID()));
}

TEST_F(AdServiceTest, BottomBannerBeforeBootReachesNoUnit) {
    AdService ads;
    engine::Trace::Capture trace;
    ads.ShowBannerBottom(nullptr);
    EXPECT_FALSE(ads.MAXBannerAdInstance.IsShow);
    EXPECT_EQ(trace.Count("AdViewShow"), 0);
}

TEST_F(AdServiceTest, BootStartsTheSdkOnceWithConsentAndLoadsOnlyTheInterstitial) {
    engine::Trace::Capture trace;
    AdService ads;
    ads.LoadAdOnBoot();
    {
        engine::Log::Capture log;
        // If this call started the SDK again, the AdInitialize count below would be 2.
        ads.LoadAdOnBoot();
        EXPECT_TRUE(log.Contains("LoadAdOnBoot called again"));
    }
    EXPECT_FALSE(ads.IsMaxInitialized);
    Seconds(0.6f);
    EXPECT_TRUE(ads.IsMaxInitialized);
    EXPECT_TRUE(Mediation::HasUserConsent());
    EXPECT_FALSE(Mediation::IsAgeRestrictedUser());
    EXPECT_EQ(trace.Count("AdInitialize"), 1);
    ASSERT_EQ(trace.Count("AdLoad"), 1);
    // One load in total and one of kind interstitial together mean that nothing else was loaded.
    EXPECT_EQ(Times(trace, "AdLoad", "interstitial").size(), 1u);
    EXPECT_EQ(trace.Count("AdViewCreate"), 0);
    for (const auto& e : trace.events()) {
        EXPECT_EQ(e.dump().find(GlobalMax::SDK_KEY()), std::string::npos) << "the key is never traced in the clear";
        EXPECT_EQ(e.dump().find(GlobalMax::INTERSTICIAL_ID()), std::string::npos) << e.dump();
    }
}

}  // namespace
