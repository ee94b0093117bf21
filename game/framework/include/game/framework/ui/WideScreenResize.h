#pragma once
// WideScreenResize: on screens wider (for their height) than the 640 x 1136 reference portrait
// screen, sets its canvas scaler to fit by height. It acts on creation and again when the screen
// changes; on a narrow screen the scaler keeps the weight the scene gave it.
#include "engine/core/Component.h"
#include "engine/core/math/Vector2.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace hayfield {

class WideScreenResize : public engine::Component {
public:
    static constexpr engine::Vector2 ScreenSize{640, 1136};
    float WideScreenJudgeRate = ScreenSize.y / ScreenSize.x;  // 1.775

    static void Reflect(engine::TypeBuilder<WideScreenResize>& b);
    void Awake() override;
    void OnDestroy() override;
    // Whether a W x H screen counts as wide.
    bool IsWide(float W, float H) const { return WideScreenJudgeRate > H / W; }

private:
    void Apply();
    float _authoredWeight = 0;
    bool _hasScaler = false;
    int _screenListener = 0;
};

}  // namespace hayfield
