/*
 * Turns pointer events on one element into a held flag and two one-frame flags, and passes the
 * engine's button state through only while the matching flag is set.
 */
#include "game/input/UIBase.h"

#include "engine/core/serialize/TypeRegistry.h"
#include "engine/input/Input.h"
#include "libs/rx/Observables.h"

namespace hayfield {

void UIBase::Reflect(engine::TypeBuilder<UIBase>& b) { b.Field("IsDontDestroy", &UIBase::IsDontDestroy); }

void UIBase::Awake() {
    NelSingletonComponent<UIBase>::Awake();
    // A duplicate leaves before subscribing, so it runs no flag reset.
    if (IsDuplicate()) return;
    rx::EveryLateUpdate()
        .Subscribe([this](const long&) {
            _isPointerDownFrame = false;
            _isPointerUpFrame = false;
        })
        .AddTo(this);
}

bool UIBase::GetMouseButton() const {
    // After a press and release within one frame the held flag is already false; the frame flag
    // still lets the engine's answer through.
    return (_isPointerDown || _isPointerDownFrame) && engine::Input::GetMouseButton(0);
}
bool UIBase::GetMouseButtonDown() const { return _isPointerDownFrame && engine::Input::GetMouseButtonDown(0); }
bool UIBase::GetMouseButtonUp() const { return _isPointerUpFrame && engine::Input::GetMouseButtonUp(0); }

void UIBase::OnPointerDown(const engine::PointerEventData& e) {
    if (e.button != 0) return;
    _isPointerDown = true;
    _isPointerDownFrame = true;
    // Raised after the flags are set, so listeners reading them see this press.
    _onPointerDownEvent.Invoke();
}

void UIBase::OnPointerUp(const engine::PointerEventData& e) {
    // Releasing button 1 while 0 is held must not end the hold.
    if (e.button != 0) return;
    _isPointerDown = false;
    _isPointerUpFrame = true;
    _onPointerUpEvent.Invoke();
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::UIBase)
