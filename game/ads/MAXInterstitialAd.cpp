/*
 * Runs the interstitial unit: LoadAd subscribes to the SDK's events and requests the first ad,
 * each closing requests the next one, and Show displays an ad only if one is ready.
 */
#include "game/ads/MAXInterstitialAd.h"

#include <algorithm>
#include <cmath>

#include "libs/sdk/ads/Mediation.h"

namespace hayfield {

using sdk::ads::AdKind;
using sdk::ads::Mediation;

namespace {

constexpr int MAX_RETRY_EXPONENT = 6;

}  // namespace

float MAXInterstitialAd::RetryDelaySeconds(int failedInARow) {
    // Gives 2 s for one failure, 8 s for three and 64 s from six on.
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
        StartLoad();
        // Comes last, when the replacement ad has already been requested. The hook is not cleared,
        // so it stays until the next request sets another.
        SafeCall(OnClosed);
    }));
    StartLoad();
}

bool MAXInterstitialAd::Show() {
    SafeCall(WillShow);
    if (IsReady()) Mediation::Show(AdKind::Interstitial, AdUnitId());
    return true;
}

bool MAXInterstitialAd::IsReady() const { return Mediation::IsReady(AdKind::Interstitial, AdUnitId()); }

void MAXInterstitialAd::StartLoad() { Mediation::Load(AdKind::Interstitial, AdUnitId()); }

}  // namespace hayfield
