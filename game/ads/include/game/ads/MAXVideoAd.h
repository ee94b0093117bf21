#pragma once
// MAXVideoAd: the rewarded video unit. After LoadAd it keeps an ad loaded by itself: again at
// once after every show and display failure, and after a failed load with a delay that doubles
// from 2 s up to 64 s.
#include "game/ads/NelAbstractAd.h"

namespace hayfield {

class MAXVideoAd : public NelAbstractAd {
public:
    ~MAXVideoAd() override { DisposeAd(); }
    // Binds the unit to its id and starts loading; once in the app's life (each call adds the
    // SDK event handlers again).
    void LoadAd(const std::string& adUnitId);
    // Runs WillShow; shows the ad and returns true only when one is ready.
    bool Show() override;
    void Hide() override {}
    void DisposeAd() override {}
    int retryAttempt() const { return _retryAttempt; }

private:
    std::string LogTag() const { return "[MAXVideoAd][" + AdUnitId() + "] "; }
    void StartLoad();
    int _retryAttempt = 0;
};

}  // namespace hayfield
