#pragma once
// AdPresenter: draws the simulator's test ads with the engine's UI on a canvas of its own, kept
// across scene loads and above the game's UI. Used only while rendering; the simulator decides
// what is shown and the presenter only draws it and reports the viewer's presses.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "libs/sdk/ads/Mediation.h"

namespace engine {
class GameObject;
class Text;
class Image;
}  // namespace engine

namespace sdk::ads::detail {

class AdPresenter {
public:
    std::function<void()> onClose;  // the close button of a full-screen ad
    std::function<void()> onClick;  // its call-to-action button
    std::function<void(AdKind, const std::string&)> onViewClick;  // a press on a banner or rectangle

    ~AdPresenter();
    // A full-screen card for `kind` (Interstitial or Rewarded).
    void ShowFullScreen(AdKind kind, bool consent, bool ageRestricted);
    // The rewarded countdown: seconds left (0 once the reward is granted) and the share played.
    void UpdateVideo(float secondsLeft, float played);
    void HideFullScreen();
    // Draws (visible) or removes the ad view of `adUnitId`.
    void SetView(AdKind kind, const std::string& adUnitId, AdViewPosition position, bool visible);

private:
    engine::GameObject* Root();
    engine::Ref<engine::GameObject> _root;
    engine::Ref<engine::GameObject> _safe;  // the root's safe-area child the views sit in
    engine::Ref<engine::GameObject> _card;
    engine::Ref<engine::Text> _countdown;
    engine::Ref<engine::Text> _caption;
    engine::Ref<engine::Text> _status;
    engine::Ref<engine::Image> _progress;
    std::map<std::string, engine::Ref<engine::GameObject>> _views;  // by kind and unit id
};

}  // namespace sdk::ads::detail
