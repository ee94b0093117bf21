/*
 * Turns requests for ads into calls on the ad units and the units' events into one outcome per
 * request. Each show call makes a shared Request that its hooks capture, so the request lives as
 * long as a hook or timer still holds it, and the service itself keeps only weak pointers to tell
 * whether an earlier ad is still open. LoadAdOnBoot has to run first: the SDK's answer to it sets
 * IsMaxInitialized, which the rewarded video and banner shows depend on, and loads the
 * interstitial.
 */
#include "game/ads/AdService.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "game/ads/GlobalMax.h"
#include "game/framework/NelUtil.h"
#include "libs/rx/Observables.h"
#include "libs/sdk/ads/Mediation.h"

namespace hayfield {

using sdk::ads::Mediation;

namespace {
constexpr float REWARD_FINISH_DELAY = 0.3f;
}  // namespace

// One request's outcome: whichever report comes first is the only one.
struct AdService::Request {
    AdService::Action successCB, failedCB;
    const char* kind;
    // Set by the reward event and read only when the closing delay is over.
    bool isSucceeded = false;
    // The ad has ended and the verdict timer is running.
    bool finishing = false;
    bool reported = false;

    // The flag goes up before the callback runs, so a callback that leads back here cannot cause a
    // second report.
    void Report(bool success) {
        if (reported) return;
        reported = true;
        engine::Trace::Event("AdServiceReport", {{"request", kind}, {"result", success ? "success" : "failed"}});
        SafeCall(success ? successCB : failedCB);
    }
};

AdService::AdService() : AdService(Rules{}) {}

AdService::AdService(Rules rules) : _rules(std::move(rules)) {}

// The subscription captures this service, so it has to end with it.
AdService::~AdService() { _initializedSub.Dispose(); }

void AdService::LoadAdOnBoot() {
    if (_bootStarted) {
        engine::Log::Warning("AdService: LoadAdOnBoot called again; the SDK is already starting");
        return;
    }
    _bootStarted = true;
    // Subscribed before Initialize, so the answer is caught however soon it comes.
    _initializedSub = Mediation::initialized().Subscribe([this](const sdk::ads::SdkConfiguration&) { OnMaxInitialized(); });
    Mediation::SetSdkKey(GlobalMax::SDK_KEY());
    Mediation::Initialize();
}

void AdService::OnMaxInitialized() {
    IsMaxInitialized = true;
    // Both privacy settings are passed on before the first ad is requested.
    Mediation::SetHasUserConsent(true);
    Mediation::SetIsAgeRestrictedUser(false);
    MAXInterStitialAdInstance.LoadAd(GlobalMax::INTERSTICIAL_ID());
}

bool AdService::CanShowFullScreenAd() {
    int r = _rules.draw ? _rules.draw() : engine::Random::Range(1, 100);
    // With a rate of 0.25, draws 1 to 25 pass and 26 fails. A rate of 0 passes none, since the
    // lowest draw gives 0.01.
    return static_cast<float>(r) / 100.0f <= _rules.showInterstitialRate;
}

void AdService::ShowFullScreenAd(Action successCB, Action failedCB) {
    auto request = std::make_shared<Request>(Request{std::move(successCB), std::move(failedCB), "interstitial"});
    if (!CanShowFullScreenAd()) {
        request->Report(false);
        return;
    }
    // Checked before the hooks are replaced, because the earlier request can only be reported
    // through the hooks it has set. An expired pointer means that no request is open.
    if (auto open = _openFullScreen.lock(); open && !open->reported) {
        request->Report(false);
        return;
    }
    MAXInterstitialAd& unit = MAXInterStitialAdInstance;
    unit.WillShow = [this] { Mute(); };
    unit.OnClosed = [request] { request->Report(true); };
    unit.OnFailed = [request] { request->Report(false); };
    // Taken before Show, whose result is true even when there was nothing to show.
    bool ready = unit.IsReady();
    unit.Show();
    // The hooks of a request that fails here stay on the unit, but a late event through them does
    // nothing, as the request is already reported.
    if (!ready) request->Report(false);
    else _openFullScreen = request;
}

void AdService::ShowRewardVideoAd(Action successCB, Action failedCB) {
    auto request = std::make_shared<Request>(Request{std::move(successCB), std::move(failedCB), "rewarded"});
    Action willShow = [this] { Mute(); };
    Action reward = [request] { request->isSucceeded = true; };
    // The reward may come a moment after the closing: the verdict waits 0.3 s for it.
    Action finish = [request] {
        // Both closing and failure lead here; the first one starts the timer and the rest are
        // ignored.
        if (request->reported || request->finishing) return;
        request->finishing = true;
        rx::Timer(REWARD_FINISH_DELAY).Subscribe([request](const long&) { request->Report(request->isSucceeded); });
    };
    // Unless success is forced, a failure takes the same delayed path as a closing. With no ad
    // ready the caller hears of it 0.3 s later, not during the call.
    Action failure = [request, finish, force = _rules.forceSuccessVideoAd] {
        if (request->reported) return;
        if (force) request->Report(true);
        else finish();
    };
    auto open = _openRewarded.lock();
    // A request in its final wait does not count as busy, since its ad has already ended.
    bool busy = open && !open->reported && !open->finishing;
    // When busy, the short circuit skips ShowMAXVideoAd and so leaves the open request's hooks
    // alone.
    if (busy || !ShowMAXVideoAd(willShow, reward, failure, finish)) failure();
    else _openRewarded = request;
}

bool AdService::ShowMAXVideoAd(Action willShowCB, Action successCB, Action failedCB, Action onClosedCB) {
    if (!IsMaxInitialized) return false;
    MAXVideoAd& unit = MAXVideoAdInstace;
    unit.WillShow = std::move(willShowCB);
    unit.OnVideoAdSucceeded = std::move(successCB);
    unit.OnVideoAdClosed = std::move(onClosedCB);
    // One handler serves both failures, so it is copied here and moved only at its last use.
    unit.OnFailed = failedCB;
    unit.OnFailedToLoad = std::move(failedCB);
    return unit.Show();
}

void AdService::ShowBannerBottom(Action /*failedCB*/) {
    // A show before initialisation is dropped, not kept for later.
    if (IsMaxInitialized) MAXBannerAdInstance.Show();
}

void AdService::HideBannerBottom() { MAXBannerAdInstance.Hide(); }

void AdService::LoadRectangleBanner() {
    MAXRectangleBannerAdInstance.LoadAd(GlobalMax::RECTANGLE_ID(), sdk::ads::AdViewPosition::BottomCenter);
}

void AdService::ShowRectangleBanner() { MAXRectangleBannerAdInstance.Show(); }

void AdService::HideRectangleBanner() {
    MAXRectangleBannerAdInstance.Hide();
    LoadRectangleBanner();
}

}  // namespace hayfield
