#pragma once
// MAXBannerAd: the bottom banner unit. LoadAd creates the SDK's banner at a position; Show and
// Hide follow at will.
#include "game/ads/NelAbstractAd.h"
#include "libs/sdk/ads/Mediation.h"

namespace hayfield {

class MAXBannerAd : public NelAbstractAd {
public:
    ~MAXBannerAd() override { DisposeAd(); }
    void LoadAd(const std::string& adUnitId, sdk::ads::AdViewPosition position);
    bool Show() override;
    void Hide() override;
    void DisposeAd() override {}
    virtual std::string LogTag() const { return "[MAXBannerAd][" + AdUnitId() + "] "; }
};

}  // namespace hayfield
