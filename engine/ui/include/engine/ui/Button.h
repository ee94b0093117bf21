#pragma once
// Button: a control that raises onClick when pressed and released over it; while held its
// graphic takes the pressed tint, shrinks a little and sinks onto its lip.
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIEvent.h"

namespace engine {

template <class T>
class TypeBuilder;

struct ButtonColors {
    Color normalColor = Color::white();
    Color pressedColor = Color(0.80f, 0.80f, 0.80f, 1);
    Color disabledColor = Color(0.62f, 0.62f, 0.62f, 0.75f);
    float pressedScale = 0.94f;
    float fadeDuration = 0.06f;  // seconds (unscaled) for tint and scale to follow the state
};

class Button final : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    static void Reflect(TypeBuilder<Button>& b);  // scene fields
    UIEvent& onClick() { return _onClick; }
    // Own setting; a CanvasGroup above can also switch the button off.
    bool interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    // Whether presses act now (own setting and every canvas group above).
    bool IsInteractable() const;
    bool isPressed() const { return _pressed; }
    // The graphic that shows the state; the Graphic on this object by default.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g) { _target = Ref<Graphic>(g); }
    const ButtonColors& colors() const { return _colors; }
    void SetColors(const ButtonColors& c) { _colors = c; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void Update() override;
    void OnDisable() override;

private:
    void ApplyVisual(float blend);
    UIEvent _onClick;
    Ref<Graphic> _target;
    ButtonColors _colors;
    bool _interactable = true;
    bool _pressed = false;
    float _state = 0;      // 0 released, 1 pressed, eased toward the target
    float _baseScaleX = 1, _baseScaleY = 1;
    bool _scaled = false;
};

}  // namespace engine
