/*
 * Ties the ad service's life to a scene component. Start makes the service and starts the SDK, and
 * Update polls until the SDK has initialised, then loads the rewarded video and creates the
 * banner. The developer actions call the service through a raw pointer and answer at once with a
 * line of text, while the real outcome follows later as a separate report. OnDestroy removes those
 * actions before it frees the service they point into.
 */
#include "game/ads/AdBoot.h"

#include "engine/core/Runtime.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "game/ads/GlobalMax.h"
#include "game/framework/DevActions.h"

namespace hayfield {

void AdBoot::Reflect(engine::TypeBuilder<AdBoot>& b) { b.Field("IsDontDestroy", &AdBoot::IsDontDestroy, true); }
HF_REGISTER_COMPONENT(AdBoot)

void AdBoot::Start() {
    // A duplicate of the singleton must not start a second service, and a repeated Start keeps the
    // one already running.
    if (IsDuplicate() || _service) return;
    _service = std::make_unique<AdService>();
    _service->LoadAdOnBoot();
    if (engine::Runtime::Get().options().developerMode) AddDevActions();
}

void AdBoot::Update() {
    // Waiting here is the normal state until the SDK answers. The flag then goes up before the
    // loads, because each LoadAd of the video unit adds its event handlers again and a second pass
    // would handle every event twice.
    if (_unitsLoaded || !_service || !_service->IsMaxInitialized) return;
    _unitsLoaded = true;
    _service->MAXVideoAdInstace.LoadAd(GlobalMax::VIDEO_AD_ID());
    _service->MAXBannerAdInstance.LoadAd(GlobalMax::BANNER_ID(), sdk::ads::AdViewPosition::BottomCenter);
}

void AdBoot::OnApplicationPause(bool paused) {
    if (_service) _service->OnApplicationPause(paused);
}

void AdBoot::OnDestroy() {
    auto& dev = engine::Runtime::Get().Service<DevActions>();
    // Must come before the reset below, since the panel's closures hold the bare service pointer.
    // A duplicate has no ids here and removes nothing.
    for (int id : _devActions) dev.Remove(id);
    _devActions.clear();
    _service.reset();
}

void AdBoot::AddDevActions() {
    auto& dev = engine::Runtime::Get().Service<DevActions>();
    AdService* ads = _service.get();
    // Outcomes come later, from the service's callbacks, as reports of the panel.
    auto report = [](std::string line) {
        // The outer call fixes the text now; the returned closure is the callback the service runs
        // later, and it looks the panel up only then.
        return [line] {
            engine::Runtime::Get().Service<DevActions>().Report(line);
        };
    };
    auto notInitialised = [ads] { return ads->IsMaxInitialized ? std::string() : std::string(" (SDK not initialised yet)"); };
    _devActions.push_back(dev.Add("Ads", "Interstitial", [=] {
        // Read before the request, because showing can use up the ready ad.
        bool ready = ads->MAXInterStitialAdInstance.IsReady();
        ads->ShowFullScreenAd(report("Ads/Interstitial: success (closed)"), report("Ads/Interstitial: failed"));
        return std::string(ready ? "requested" : "requested, none ready") + notInitialised();
    }));
    _devActions.push_back(dev.Add("Ads", "Rewarded video", [=] {
        ads->ShowRewardVideoAd(report("Ads/Rewarded video: success (reward granted)"),
                               report("Ads/Rewarded video: failed (no reward)"));
        return "requested" + notInitialised();
    }));
    _devActions.push_back(dev.Add("Ads", "Show banner", [=] {
        ads->ShowBannerBottom(nullptr);
        return ads->IsMaxInitialized ? std::string("shown at the bottom") : "not shown" + notInitialised();
    }));
    _devActions.push_back(dev.Add("Ads", "Hide banner", [=] {
        ads->HideBannerBottom();
        return std::string("hidden");
    }));
    _devActions.push_back(dev.Add("Ads", "Show rectangle", [this, ads, notInitialised] {
        // Created on the first show after initialisation. Before that the flag stays false, so a
        // later press tries again.
        if (!_rectangleCreated && ads->IsMaxInitialized) {
            ads->LoadRectangleBanner();
            _rectangleCreated = true;
        }
        ads->ShowRectangleBanner();
        return "shown at the bottom" + notInitialised();
    }));
    _devActions.push_back(dev.Add("Ads", "Hide rectangle", [this, ads] {
        ads->HideRectangleBanner();
        // Hiding creates the view again by itself, so once the SDK is up it counts as creation:
        // hide followed by show creates one view, not two.
        _rectangleCreated = _rectangleCreated || ads->IsMaxInitialized;
        return std::string("hidden (created afresh)");
    }));
}

}  // namespace hayfield
