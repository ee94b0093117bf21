/*
 * Shows a touch point under the pointer while the mouse button is held, and reloads the scene on a
 * key. Start picks the marker image and caches the canvas rectangle; Update then needs that
 * rectangle to turn screen positions into canvas ones. The marker is chosen once, while the touch
 * point is switched on and off with each press.
 */
#include "game/promo/NelCreativeManager.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/input/Input.h"

namespace hayfield {

namespace {
const bool registered = [] {
    using T = NelCreativeManager::TouchUI;
    engine::RegisterEnum<T>({{"None", T::None}, {"Hand", T::Hand}, {"GreenPencil", T::GreenPencil},
                             {"YellowPencil", T::YellowPencil}});
    return true;
}();
}  // namespace

void NelCreativeManager::Reflect(engine::TypeBuilder<NelCreativeManager>& b) {
    b.Field("_canvas", &NelCreativeManager::_canvas)
        .Field("_hand", &NelCreativeManager::_hand)
        .Field("_greenPencil", &NelCreativeManager::_greenPencil)
        .Field("_yellowPencil", &NelCreativeManager::_yellowPencil)
        .Field("_touchUI", &NelCreativeManager::_touchUI, TouchUI::Hand)
        .Field("_touchPoint", &NelCreativeManager::_touchPoint);
}

// A value that is chosen but has no object assigned also gives nullptr, so callers must test the
// result.
engine::GameObject* NelCreativeManager::Marker(TouchUI which) const {
    switch (which) {
        case TouchUI::Hand: return _hand.get();
        case TouchUI::GreenPencil: return _greenPencil.get();
        case TouchUI::YellowPencil: return _yellowPencil.get();
        default: return nullptr;
    }
}

void NelCreativeManager::Start() {
    if (_canvas) _rectTransform = _canvas->rectTransform();
    // Only the chosen marker is switched on and the others are not switched off, so they should be
    // inactive in the authored scene.
    if (engine::GameObject* m = Marker(_touchUI)) m->SetActive(true);
}

void NelCreativeManager::Update() {
    if (_touchPoint) {
        if (engine::Input::GetMouseButton(0)) {
            engine::Vector2 local;
            // Without a canvas, or when the conversion fails, the point keeps its last position
            // but is still shown below. Moving it before activating it avoids showing it at the
            // place of the previous touch.
            if (_rectTransform && _rectTransform->ScreenPointToLocalPoint(engine::Input::mousePosition(), &local))
                _touchPoint->SetAnchoredPosition(local);
            _touchPoint->gameObject()->SetActive(true);
        }
        if (engine::Input::GetMouseButtonUp(0)) _touchPoint->gameObject()->SetActive(false);
    }
    // Kept outside the touch point test, so the reload works in a scene that has none.
    if (engine::Input::GetKeyDown(engine::KeyCode::R))
        if (engine::Scene* s = engine::SceneManager::activeScene()) engine::SceneManager::LoadScene(s->name());
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::NelCreativeManager)
