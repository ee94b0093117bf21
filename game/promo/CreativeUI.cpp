/*
 * Animates a cursor object from polled input. Awake sets the initial visibility and subscribes
 * four per-frame handlers, which then work independently: two scale the cursor, one toggles its
 * canvas group's alpha, and one moves it. The cursor and the canvas group are separate references,
 * and either may be unset without disabling the other's handlers.
 */
#include "game/promo/CreativeUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/input/Input.h"
#include "libs/rx/Observables.h"
#include "libs/tween/Tweens.h"

namespace hayfield {

void CreativeUI::Reflect(engine::TypeBuilder<CreativeUI>& b) {
    b.Field("_cursor", &CreativeUI::_cursor)
        .Field("_cursorCanvasGroup", &CreativeUI::_cursorCanvasGroup)
        .Field("_cursorVisibilityDuration", &CreativeUI::_cursorVisibilityDuration, 0.25f)
        .Field("_holdAnimationDuration", &CreativeUI::_holdAnimationDuration, 0.25f)
        .Field("_isCursorVisible", &CreativeUI::_isCursorVisible, true)
        .Field("_cursorVisibilitySwitchKey", &CreativeUI::_cursorVisibilitySwitchKey, engine::KeyCode::Space);
}

void CreativeUI::Awake() {
    // Hidden at once, without a fade. A cursor that starts visible keeps the alpha it was authored
    // with.
    if (!_isCursorVisible && _cursorCanvasGroup) _cursorCanvasGroup->SetAlpha(0);
    // Four handlers in this order: within one frame a press is handled before a release.
    using engine::Input;
    rx::EveryUpdate()
        .Where([](const long&) { return Input::GetMouseButtonDown(0); })
        .Subscribe([this](const long&) { PlayHoldAnimation(); })
        .AddTo(this);
    rx::EveryUpdate()
        .Where([](const long&) { return Input::GetMouseButtonUp(0); })
        .Subscribe([this](const long&) { PlayReleaseAnimation(); })
        .AddTo(this);
    rx::EveryUpdate()
        .Where([this](const long&) { return Input::GetKeyDown(_cursorVisibilitySwitchKey); })
        .Subscribe([this](const long&) { SwitchVisibility(); })
        .AddTo(this);
    rx::EveryUpdate().Subscribe([this](const long&) { MoveCursor(); }).AddTo(this);
}

// A new scale animation leaves a running one alone: the later one wins as it writes last.
void CreativeUI::PlayHoldAnimation() {
    if (!_cursor) return;
    // HOLD_SCALE is the target scale itself, not a factor on the authored scale.
    tween::Scale(_cursor->transform(), HOLD_SCALE, _holdAnimationDuration)
        .SetEase(tween::Ease::OutSine)
        .SetLink(gameObject());
}

// Returns to scale 1, so a cursor authored at another size does not get that size back. After a
// quick tap both tweens overlap: with the default 0.25 seconds and a release at 0.1, the press
// tween ends at 0.25 and this one at 0.35, which leaves the cursor at 1.
void CreativeUI::PlayReleaseAnimation() {
    if (!_cursor) return;
    tween::Scale(_cursor->transform(), 1.0f, _holdAnimationDuration).SetEase(tween::Ease::OutSine).SetLink(gameObject());
}

// The flag flips even without a canvas group, so isCursorVisible reports the requested state, not
// the alpha on screen, which lags behind during a fade.
void CreativeUI::SwitchVisibility() {
    _isCursorVisible = !_isCursorVisible;
    if (!_cursorCanvasGroup) return;
    tween::Fade(_cursorCanvasGroup.get(), _isCursorVisible ? 1.0f : 0.0f, _cursorVisibilityDuration).SetLink(gameObject());
}

void CreativeUI::MoveCursor() {
    if (!_cursor) return;
    engine::Vector2 p = engine::Input::mousePosition();
    // Screen coordinates are used directly as a world position, which relies on a canvas whose
    // world units are screen pixels. The depth is reset to 0 on each frame.
    _cursor->transform()->SetPosition({p.x, p.y, 0});
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::CreativeUI)
