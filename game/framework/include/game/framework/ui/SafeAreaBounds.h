#pragma once
// SafeAreaBounds: keeps its UI rectangle's anchors inside the screen's safe area, allowing 41
// pixels more at the top. Put it on a child of a full-screen canvas. It fits once on creation and
// again only when the screen or its safe area changes (a window resized, a phone turned).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Screen.h"
#include "engine/core/math/Vector2.h"

namespace engine {
template <class T>
class TypeBuilder;
class RectTransform;
}  // namespace engine

namespace hayfield {

class SafeAreaBounds : public engine::Component {
public:
    static constexpr float TOP_ALLOWANCE = 41;  // pixels above the safe area's top edge

    static void Reflect(engine::TypeBuilder<SafeAreaBounds>& b);
    void Awake() override;
    void OnDestroy() override;

    // The clamped anchors for `anchorMin` / `anchorMax` on a W x H screen with this safe area.
    static void Clamp(engine::Rect safe, float W, float H, engine::Vector2& anchorMin, engine::Vector2& anchorMax);

    engine::Ref<engine::RectTransform> target;

private:
    void ApplySafeArea();
    // The anchors as authored: a refit after a screen change starts from them, not from the last fit.
    engine::Vector2 _authoredMin, _authoredMax;
    int _screenListener = 0;
};

}  // namespace hayfield
