#pragma once
// MoverHover: the mover under the pointer — hovered by a mouse, pressed on a touch screen —
// shows the outline rim. Only its visual parts (mesh renderers without a collider) move to the
// "Outline" layer, and back once the pointer leaves; colliders keep their layers, so ray
// searches and taps never see the hover.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"

namespace engine { template <class T> class TypeBuilder; class GameObject; }

namespace hayfield {

class Mover;

class MoverHover final : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<MoverHover>&) {}
    Mover* hovered() const { return _current.get(); }

    void LateUpdate() override;
    void OnDisable() override;

private:
    static Mover* MoverAt(engine::Vector2 screen);
    void Outline(Mover* mover);
    void Restore();

    struct Saved {
        engine::Ref<engine::GameObject> object;
        int layer;
    };
    engine::Ref<Mover> _current;
    std::vector<Saved> _saved;
    engine::Vector2 _lastPointer;
    bool _sampled = false;  // _lastPointer holds an earlier frame's position
    bool _hovering = false;     // a pointer that moves without a press (a mouse) has been seen
    bool _touchScreen = false;  // a finger has been seen: only presses outline
};

}  // namespace hayfield
