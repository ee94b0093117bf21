/*
 * Keeps the interstitial and rewarded units supplied with ads by reacting to SDK events. LoadAd
 * stores the unit id, subscribes to the events of its ad kind and starts the first load; after
 * that a closing, a failed display or a failed load leads to the next load without the caller's
 * help. Show only asks the SDK to display what is ready, and the outcome comes back through the
 * hooks.
 */
#include <algorithm>
#include <cmath>

#include "game/ads/MAXInterstitialAd.h"
#include "game/ads/MAXVideoAd.h"
#include "libs/rx/Observables.h"
#include "libs/sdk/ads/Mediation.h"

namespace hayfield {

using sdk::ads::AdKind;
using sdk::ads::Mediation;

namespace {

// Caps the wait at 2^6 = 64 s.
constexpr int MAX_RETRY_EXPONENT = 6;

// The retry timer cannot be cancelled; it does nothing once its unit is gone.
template <class F>
void AfterRetryDelay(int failedInARow, const std::shared_ptr<bool>& alive, F load) {
    // A weak pointer, so that a waiting timer does not keep the flag alive. Both an expired token
    // and a false flag mean the unit is gone, and load, which captures the unit's bare pointer,
    // must not run.
    std::weak_ptr<bool> token = alive;
    rx::Timer(MAXInterstitialAd::RetryDelaySeconds(failedInARow)).Subscribe([token, load](const long&) {
        if (auto a = token.lock(); a && *a) load();
    });
}

}  // namespace

// The handlers keep a reference to retryAttempt, so it must be a field of the unit and not a
// caller's local.
void NelAbstractAd::AddLoadCycle(sdk::ads::FullScreenEvents& ev, int& retryAttempt, std::function<void()> load) {
    _handlers.Add(ev.loaded.Subscribe([this, &retryAttempt](const sdk::ads::AdEvent&) {
        RunAndClear(OnLoaded);
        retryAttempt = 0;
    }));
    _handlers.Add(ev.loadFailed.Subscribe([this, &retryAttempt, load](const sdk::ads::AdErrorEvent&) {
        // Counted before the delay is worked out: the first failure waits 2 s, the second 4 s, the
        // sixth and later ones 64 s. A successful load starts the series over.
        ++retryAttempt;
        AfterRetryDelay(retryAttempt, _alive, load);
        RunAndClear(OnFailedToLoad);
    }));
    _handlers.Add(ev.displayFailed.Subscribe([this, load](const sdk::ads::AdErrorEvent&) {
        // Loads at once and leaves the retry count alone, since the load itself had worked. The
        // hook runs after the load has been requested.
        load();
        RunAndClear(OnFailed);
    }));
}

float MAXInterstitialAd::RetryDelaySeconds(int failedInARow) {
    // The clamp also covers 0 and negative counts, which give 1 s.
    return std::ldexp(1.0f, std::clamp(failedInARow, 0, MAX_RETRY_EXPONENT));
}

void MAXInterstitialAd::LoadAd(const std::string& adUnitId) {
    SetAdUnitId(adUnitId);
    DisposeAd();
    auto& ev = Mediation::Events(AdKind::Interstitial);
    // SDK events are app-wide per kind; the one interstitial unit takes them all.
    AddLoadCycle(ev, _retryAttempt, [this] { StartLoad(); });
    _handlers.Add(ev.hidden.Subscribe([this](const sdk::ads::AdEvent&) {
        DisposeAd();
        // The next load is requested before OnClosed, so the caller's code runs with the cycle
        // already under way.
        StartLoad();
        SafeCall(OnClosed);
    }));
    StartLoad();
}

bool MAXInterstitialAd::Show() {
    // Runs even when no ad is ready, so the hook is no proof that an ad appears.
    SafeCall(WillShow);
    if (IsReady()) Mediation::Show(AdKind::Interstitial, AdUnitId());
    return true;
}

bool MAXInterstitialAd::IsReady() const { return Mediation::IsReady(AdKind::Interstitial, AdUnitId()); }

void MAXInterstitialAd::StartLoad() { Mediation::Load(AdKind::Interstitial, AdUnitId()); }

void MAXVideoAd::LoadAd(const std::string& adUnitId) {
    SetAdUnitId(adUnitId);
    DisposeAd();
    auto& ev = Mediation::Events(AdKind::Rewarded);
    AddLoadCycle(ev, _retryAttempt, [this] { StartLoad(); });
    _handlers.Add(ev.displayed.Subscribe([](const sdk::ads::AdEvent&) {}));
    _handlers.Add(ev.clicked.Subscribe([](const sdk::ads::AdEvent&) {}));
    _handlers.Add(ev.hidden.Subscribe([this](const sdk::ads::AdEvent&) {
        // Cleared before the hook, so that the hook already finds the ad off screen.
        IsShow = false;
        SafeCall(OnVideoAdClosed);
        StartLoad();
    }));
    _handlers.Add(ev.rewardReceived.Subscribe([this](const sdk::ads::RewardEvent&) { SafeCall(OnVideoAdSucceeded); }));
    StartLoad();
}

bool MAXVideoAd::Show() {
    SafeCall(WillShow);
    bool ready = Mediation::IsReady(AdKind::Rewarded, AdUnitId());
    if (ready) {
        Mediation::Show(AdKind::Rewarded, AdUnitId());
        IsShow = true;
    }
    return ready;
}

void MAXVideoAd::StartLoad() { Mediation::Load(AdKind::Rewarded, AdUnitId()); }

}  // namespace hayfield
