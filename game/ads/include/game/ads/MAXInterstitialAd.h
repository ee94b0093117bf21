#pragma once
// MAXInterstitialAd: the interstitial unit. After LoadAd it keeps an ad loaded by itself: again
// at once after every show and display failure, and after a failed load with a delay that
// doubles from 2 s up to 64 s.
#include "game/ads/NelAbstractAd.h"

namespace hayfield {

class MAXInterstitialAd : public NelAbstractAd {
public:
    ~MAXInterstitialAd() override { DisposeAd(); }
    // Binds the unit to its id and starts loading; once in the app's life (each call adds the
    // SDK event handlers again).
    void LoadAd(const std::string& adUnitId);
    // Runs WillShow and shows the ad when one is ready; true either way.
    bool Show() override;
    void Hide() override { DisposeAd(); }
    void DisposeAd() override {}
    // Whether the SDK has an interstitial ready for this unit.
    bool IsReady() const;
    int retryAttempt() const { return _retryAttempt; }

    // Seconds before the next load after `failedInARow` failed loads: 2^min(6, n).
    static float RetryDelaySeconds(int failedInARow);

private:
    std::string LogTag() const { return "[MAXInterstitialAd][" + AdUnitId() + "] "; }
    void StartLoad();
    int _retryAttempt = 0;
};

}  // namespace hayfield
