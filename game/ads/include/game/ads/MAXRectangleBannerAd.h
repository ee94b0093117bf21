#pragma once
// MAXRectangleBannerAd: the 300 x 250 rectangle unit. LoadAd creates the SDK's rectangle ad view
// at a position; Show and Hide follow at will.
#include "game/ads/NelAbstractAd.h"
#include "libs/sdk/ads/Mediation.h"

namespace hayfield {

class MAXRectangleBannerAd : public NelAbstractAd {
public:
    ~MAXRectangleBannerAd() override { DisposeAd(); }
    void LoadAd(const std::string& adUnitId, sdk::ads::AdViewPosition position);
    bool Show() override;
    void Hide() override;
    void DisposeAd() override {}
    virtual std::string LogTag() const { return "[MAXRectangleBannerAd][" + AdUnitId() + "] "; }
};

}  // namespace hayfield
