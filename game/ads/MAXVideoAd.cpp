/*
 * Runs the rewarded video unit, passing the reward and the closing on as two separate hooks, since
 * the SDK reports them as separate events. Each closing also requests the next ad.
 */
#include "game/ads/MAXVideoAd.h"

#include "libs/sdk/ads/Mediation.h"

namespace hayfield {

using sdk::ads::AdKind;
using sdk::ads::Mediation;

void MAXVideoAd::LoadAd(const std::string& adUnitId) {
    SetAdUnitId(adUnitId);
    DisposeAd();
    auto& ev = Mediation::Events(AdKind::Rewarded);
    AddLoadCycle(ev, _retryAttempt, [this] { StartLoad(); });
    _handlers.Add(ev.displayed.Subscribe([](const sdk::ads::AdEvent&) {}));
    _handlers.Add(ev.clicked.Subscribe([](const sdk::ads::AdEvent&) {}));
    _handlers.Add(ev.hidden.Subscribe([this](const sdk::ads::AdEvent&) {
        IsShow = false;
        // Runs before the next load is requested, so the hook sees the unit between two ads.
        SafeCall(OnVideoAdClosed);
        StartLoad();
    }));
    _handlers.Add(ev.rewardReceived.Subscribe([this](const sdk::ads::RewardEvent&) { SafeCall(OnVideoAdSucceeded); }));
    StartLoad();
}

bool MAXVideoAd::Show() {
    SafeCall(WillShow);
    // Read once and returned, so the caller learns whether an ad was really asked to show.
    bool ready = Mediation::IsReady(AdKind::Rewarded, AdUnitId());
    if (ready) {
        Mediation::Show(AdKind::Rewarded, AdUnitId());
        IsShow = true;
    }
    return ready;
}

void MAXVideoAd::StartLoad() { Mediation::Load(AdKind::Rewarded, AdUnitId()); }

}  // namespace hayfield
