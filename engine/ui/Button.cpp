/*
 * Turns pointer events into clicks and an animated pressed look. The handlers record the press and
 * invoke the click; Update moves one blend value between 0 (released) and 1 (pressed), and
 * ApplyVisual turns it into tint, press depth and scale. Interactability is asked for afresh each
 * time, from the button's own flag and its group state.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "detail/UISystem.h"
#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

Graphic* Button::targetGraphic() const {
    if (Graphic* g = _target.get()) return g;
    return GetComponent<Graphic>();
}

bool Button::IsInteractable() const {
    return _interactable && detail::UISystem::GroupStateOf(gameObject()).interactable;
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    _pressed = true;
}

void Button::OnPointerUp(const PointerEventData&) { _pressed = false; }

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    Trace::Event("ButtonClick", {{"object", gameObject()->name()}});
    _onClick.Invoke();
}

void Button::Update() {
    bool interactable = IsInteractable();
    // Forgets the press, so a button that becomes interactable again under a held pointer stays
    // released.
    if (!interactable) _pressed = false;
    // Held but dragged off: show released (releasing there will not click).
    bool down = _pressed && Input::GetMouseButton(0);
    if (down)
        if (auto* rt = GetComponent<RectTransform>()) down = rt->ContainsScreenPoint(Input::mousePosition());
    float target = down ? 1.0f : 0.0f;
    // With a fadeDuration of 0.1 s, a 0.02 s frame moves the blend by 0.2, so a full press takes
    // five frames.
    float step = _colors.fadeDuration > 0 ? Time::unscaledDeltaTime() / _colors.fadeDuration : 1.0f;
    _state = _state < target ? std::min(target, _state + step) : std::max(target, _state - step);
    ApplyVisual(_state);
    // Has to come after ApplyVisual, which sets the tint of the same graphic.
    if (Graphic* g = targetGraphic(); g && !interactable) g->SetTint(_colors.disabledColor);
}

void Button::OnDisable() {
    _pressed = false;
    _state = 0;
    ApplyVisual(0);
}

void Button::ApplyVisual(float blend) {
    if (Graphic* g = targetGraphic()) {
        g->SetTint(Color::Lerp(_colors.normalColor, _colors.pressedColor, blend));
        if (auto* img = dynamic_cast<Image*>(g)) img->SetPressDepth(blend);
    }
    Transform* t = transform();
    // The base scale is captured once per press; reading it again while shrunk would compound the
    // factor.
    if (blend > 0 && !_scaled) {
        _baseScaleX = t->localScale().x;
        _baseScaleY = t->localScale().y;
        _scaled = true;
    }
    if (!_scaled) return;
    float k = 1 + (_colors.pressedScale - 1) * blend;
    Vector3 s = t->localScale();
    t->SetLocalScale({_baseScaleX * k, _baseScaleY * k, s.z});
    // At blend 0 the factor is 1, so the base scale is back and the next press captures a new one.
    if (blend <= 0) _scaled = false;
}

void Button::Reflect(TypeBuilder<Button>& b) {
    b.Property("interactable", &Button::interactable, &Button::SetInteractable);
}

}  // namespace engine

HF_REGISTER_COMPONENT(engine::Button)
