#pragma once
// AdService: the game's face of the ad SDK. Starts the SDK at boot, owns one unit per ad kind,
// decides by GlobalAd's rate whether a full-screen request shows at all, and turns a rewarded
// video's events into exactly one success-or-failure report per request.
//
// Full-screen requests also report failedCB when no interstitial is ready or it fails to
// display, so a caller is never left waiting; the unit's Show() still returns true then. A request
// made while an earlier request's ad is on screen fails without taking that ad's hooks.
#include <functional>
#include <memory>

#include "game/ads/GlobalAd.h"
#include "game/ads/MAXBannerAd.h"
#include "game/ads/MAXInterstitialAd.h"
#include "game/ads/MAXRectangleBannerAd.h"
#include "game/ads/MAXVideoAd.h"
#include "libs/rx/Disposable.h"

namespace hayfield {

class AdService {
public:
    using Action = std::function<void()>;

    // The rules, GlobalAd's by default; tests change them and inject the rate test's draw.
    struct Rules {
        float showInterstitialRate = GlobalAd::SHOW_INTERSTICIAL_RATE;
        bool forceSuccessVideoAd = GlobalAd::IS_FORCE_SUCCESE_VIDEO_AD;
        std::function<int()> draw;  // an integer 1..99; the engine's random range when unset
    };

    AdService();
    explicit AdService(Rules rules);
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    // Made in this order: interstitial, banner, rectangle, video.
    MAXInterstitialAd MAXInterStitialAdInstance;
    MAXBannerAd MAXBannerAdInstance;
    MAXRectangleBannerAd MAXRectangleBannerAdInstance;
    MAXVideoAd MAXVideoAdInstace;
    // True once the SDK has reported itself initialised; never false again.
    bool IsMaxInitialized = false;

    // Starts the SDK; once, at boot (a second call is logged and ignored).
    void LoadAdOnBoot();
    void ShowFullScreenAd(Action successCB, Action failedCB);
    void ShowRewardVideoAd(Action successCB, Action failedCB);
    // Shows the bottom banner once the SDK is initialised; failedCB is never run.
    void ShowBannerBottom(Action failedCB);
    void HideBannerBottom();
    void LoadRectangleBanner();
    void ShowRectangleBanner();
    // Hides the rectangle and creates it afresh (hidden), ready for the next show.
    void HideRectangleBanner();
    bool CanShowVideoAd() { return true; }
    void Mute() {}
    void UnMute() {}
    void ShowBannerTop(Action /*failedCB*/) {}
    void HideBannerTop() {}
    void HideFullScreenAd() {}
    void LoadRewardedVideo() {}
    void EarnVideoAdReward() {}
    void OnApplicationPause(bool /*paused*/) {}

    // The rate test: one draw r in 1..99, shown when r / 100 <= the rate.
    bool CanShowFullScreenAd();

private:
    struct Request;
    bool ShowMAXVideoAd(Action willShowCB, Action successCB, Action failedCB, Action onClosedCB);
    void OnMaxInitialized();

    Rules _rules;
    bool _bootStarted = false;
    rx::Disposable _initializedSub;
    // The requests whose ad is on screen, if any.
    std::weak_ptr<Request> _openFullScreen, _openRewarded;
};

}  // namespace hayfield
