#pragma once
// MoverFlash: a mover's colours change for a moment. Its paint flashes white when another mover
// bumps into it, so the player sees who stood in the way; its driver's face takes the tint of
// his animator's "color" track (he flushes red when angry).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "libs/tween/Sequence.h"

namespace engine {
template <class T> class TypeBuilder;
class Animator;
class Material;
class MeshRenderer;
}  // namespace engine

namespace hayfield {

class MoverFlash : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<MoverFlash>& b);
    void Awake() override;
    void Flash();
    // 0 resting, 1 fully white.
    float amount() const { return _amount; }

private:
    void Apply(float amount);

    // The painted parts (the looks shared by every mover of a colour are copied on first use).
    std::vector<engine::Ref<engine::MeshRenderer>> _parts;
    // The driver's face and the animator that tints it (it gets a material of its own).
    engine::Ref<engine::MeshRenderer> _face;
    engine::Ref<engine::Animator> _faceAnimator;
    std::vector<std::shared_ptr<engine::Material>> _own;
    std::vector<engine::Color> _paint;
    float _amount = 0;
    tween::Sequence _blink;
};

}  // namespace hayfield
