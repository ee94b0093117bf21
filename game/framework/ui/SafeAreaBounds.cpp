/*
 * Fits a UI rectangle into the safe area by rewriting its anchors as fractions of the screen.
 * Awake saves the authored anchors before the first fit overwrites them, then listens for screen
 * changes; each fit clamps fresh copies of the saved pair, and OnDestroy ends the listening.
 */
#include "game/framework/ui/SafeAreaBounds.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace hayfield {

void SafeAreaBounds::Reflect(engine::TypeBuilder<SafeAreaBounds>&) {}
HF_REGISTER_COMPONENT(SafeAreaBounds)

void SafeAreaBounds::Awake() {
    target = GetComponent<engine::RectTransform>();
    if (!target) return;
    _authoredMin = target->anchorMin();
    _authoredMax = target->anchorMax();
    ApplySafeArea();
    engine::Ref<SafeAreaBounds> self(this);
    _screenListener = engine::Screen::AddChangeListener([self] {
        if (self) self->ApplySafeArea();
    });
}

void SafeAreaBounds::OnDestroy() {
    if (_screenListener) engine::Screen::RemoveChangeListener(_screenListener);
    _screenListener = 0;
}

void SafeAreaBounds::Clamp(engine::Rect s, float W, float H, engine::Vector2& mn, engine::Vector2& mx) {
    // Without a screen size the anchors stay unchanged.
    if (W <= 0 || H <= 0) return;
    float xMin = s.x / W, xMax = (s.x + s.width + 0) / W;
    // On a 1000 x 2000 screen with a safe area of y 100 and height 1800, yMin is 0.05 and yMax is
    // 1941 / 2000 = 0.9705, so a top anchor of 1 comes down to 0.9705.
    float yMin = s.y / H, yMax = (s.y + s.height + TOP_ALLOWANCE) / H;
    // Lower bound first, as the anchors' clamp is defined (an inverted range gives the lower bound).
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; };
    mn = {clamp(mn.x, xMin, xMax), clamp(mn.y, yMin, yMax)};
    mx = {clamp(mx.x, xMin, xMax), clamp(mx.y, yMin, yMax)};
}

void SafeAreaBounds::ApplySafeArea() {
    if (!target) return;
    engine::Vector2 mn = _authoredMin, mx = _authoredMax;
    Clamp(engine::Screen::safeArea(), static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()),
          mn, mx);
    target->SetAnchorMin(mn);
    target->SetAnchorMax(mx);
}

}  // namespace hayfield
