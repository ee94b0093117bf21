#pragma once
// TapHint: on the player's first level, a hand points at the first mover with "Tap the mower"
// until a mover is tapped.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class GameObject;
class Transform;
}  // namespace engine

namespace hayfield {

class Mover;

class TapHint : public engine::Component {
public:
    static constexpr const char* TEXT = "Tap the mower";
    static void Reflect(engine::TypeBuilder<TapHint>& b);
    void Start() override;
    void LateUpdate() override;
    // The hint's root (under its own canvas) while it shows, else nullptr.
    engine::GameObject* hint() const { return _hint.get(); }

private:
    void TryShow();
    void Build(Mover* target);
    void Hide();

    int _level = 1;  // the level number it shows on
    engine::Ref<engine::GameObject> _canvas, _hint;
    engine::Ref<engine::Transform> _target;
    float _time = 0;
    bool _checked = false;
    bool _done = false;
};

}  // namespace hayfield
