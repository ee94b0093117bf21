/*
 * Drives the SDK's banner view by unit id, so LoadAd has to come before Show and Hide to set that
 * id.
 */
#include "game/ads/MAXBannerAd.h"

#include "libs/sdk/ads/Mediation.h"

namespace hayfield {

using sdk::ads::AdKind;
using sdk::ads::Mediation;

void MAXBannerAd::LoadAd(const std::string& adUnitId, sdk::ads::AdViewPosition position) {
    SetAdUnitId(adUnitId);
    Mediation::CreateView(AdKind::Banner, AdUnitId(), position);
}

bool MAXBannerAd::Show() {
    SafeCall(WillShow);
    Mediation::ShowView(AdKind::Banner, AdUnitId());
    // Records the request; no SDK event confirms it here.
    IsShow = true;
    return true;
}

void MAXBannerAd::Hide() {
    Mediation::HideView(AdKind::Banner, AdUnitId());
    IsShow = false;
}

}  // namespace hayfield
