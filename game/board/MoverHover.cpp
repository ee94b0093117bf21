#include "game/board/MoverHover.h"

#include "engine/core/GameObject.h"
#include "engine/core/serialize/LayerNames.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/Mover.h"

namespace hayfield {

void MoverHover::LateUpdate() {
    const engine::Vector2 p = engine::Input::mousePosition();
    const bool pressed = engine::Input::GetMouseButton(0);
    // A touch screen moves the pointer only while a finger is down; a mouse also hovers. Once a
    // finger has been seen this is a touch screen, whatever order its events came in.
    if (engine::Input::touchesFromScreen()) _touchScreen = true;
    if (!pressed && _sampled && !(p == _lastPointer) && !_touchScreen) _hovering = true;
    _sampled = true;
    _lastPointer = p;

    Mover* target = pressed || (_hovering && !_touchScreen) ? MoverAt(p) : nullptr;
    if (target == _current.get()) return;
    Restore();
    if (target) Outline(target);
}

void MoverHover::OnDisable() { Restore(); }

Mover* MoverHover::MoverAt(engine::Vector2 screen) {
    // The same raycasters a tap goes through, so UI in front of the board blocks the hover too.
    auto hits = engine::EventSystem::current().RaycastAll(screen);
    if (hits.empty() || !hits.front().gameObject) return nullptr;
    Mover* m = hits.front().gameObject->GetComponentInParent<Mover>();
    if (!m || !m->isInitialised() || m->IsSolved().Value()) return nullptr;
    return m;
}

void MoverHover::Outline(Mover* mover) {
    const int layer = engine::LayerNames::NameToLayer("Outline");
    if (layer < 0) return;
    _current = mover;
    mover->gameObject()->Walk([&](engine::GameObject* go) {
        if (go->GetComponent<engine::MeshRenderer>() && !go->GetComponent<engine::Collider>()) {
            _saved.push_back({go, go->layer()});
            go->SetLayer(layer);
        }
        return true;
    });
}

void MoverHover::Restore() {
    for (Saved& s : _saved)
        if (engine::GameObject* go = s.object.get()) go->SetLayer(s.layer);
    _saved.clear();
    _current = nullptr;
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::MoverHover)
