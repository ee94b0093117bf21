/*
 * Switches a canvas scaler between matching by height and its authored weight, depending on the
 * screen's shape. Awake reads that weight before Apply can replace it with 1, and a change
 * listener repeats the choice until OnDestroy.
 */
#include "game/framework/ui/WideScreenResize.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Screen.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/ui/CanvasScaler.h"

namespace hayfield {

void WideScreenResize::Reflect(engine::TypeBuilder<WideScreenResize>&) {}
HF_REGISTER_COMPONENT(WideScreenResize)

void WideScreenResize::Awake() {
    auto* scaler = GetComponent<engine::CanvasScaler>();
    if (!scaler) return;
    _hasScaler = true;
    _authoredWeight = scaler->matchWidthOrHeight();
    Apply();
    engine::Ref<WideScreenResize> self(this);
    _screenListener = engine::Screen::AddChangeListener([self] {
        if (self) self->Apply();
    });
}

void WideScreenResize::OnDestroy() {
    if (_screenListener) engine::Screen::RemoveChangeListener(_screenListener);
    _screenListener = 0;
}

void WideScreenResize::Apply() {
    auto* scaler = GetComponent<engine::CanvasScaler>();
    float W = static_cast<float>(engine::Screen::width()), H = static_cast<float>(engine::Screen::height());
    if (!scaler || W <= 0 || H <= 0) return;
    // 768 x 1024 gives 1.333, below 1.775, so the weight becomes 1; 1080 x 2340 gives 2.167 and
    // restores the authored weight.
    scaler->SetMatchWidthOrHeight(IsWide(W, H) ? 1.0f : _authoredWeight);
}

}  // namespace hayfield
