/*
 * Drives the SDK's rectangle view by unit id; as with the banner, LoadAd sets the id that Show and
 * Hide pass on.
 */
#include "game/ads/MAXRectangleBannerAd.h"

#include "libs/sdk/ads/Mediation.h"

namespace hayfield {

using sdk::ads::AdKind;
using sdk::ads::Mediation;

void MAXRectangleBannerAd::LoadAd(const std::string& adUnitId, sdk::ads::AdViewPosition position) {
    SetAdUnitId(adUnitId);
    Mediation::CreateView(AdKind::Rectangle, AdUnitId(), position);
}

bool MAXRectangleBannerAd::Show() {
    SafeCall(WillShow);
    Mediation::ShowView(AdKind::Rectangle, AdUnitId());
    // Set without waiting for any answer from the SDK.
    IsShow = true;
    return true;
}

void MAXRectangleBannerAd::Hide() {
    Mediation::HideView(AdKind::Rectangle, AdUnitId());
    IsShow = false;
}

}  // namespace hayfield
