#pragma once
// MoverFlash: a mover's paint flashes white for a moment (the blocker, when another mover bumps
// into it), so the player sees who stood in the way.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "libs/tween/Sequence.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace hayfield {

class MoverFlash : public engine::Component {
public:
    // The painted parts (the looks shared by every mover of a colour are copied on first use).
    void SetParts(std::vector<engine::MeshRenderer*> parts);
    void Flash();
    // 0 resting, 1 fully white.
    float amount() const { return _amount; }

private:
    void Apply(float amount);

    std::vector<engine::Ref<engine::MeshRenderer>> _parts;
    std::vector<std::shared_ptr<engine::Material>> _own;
    std::vector<engine::Color> _paint;
    float _amount = 0;
    tween::Sequence _blink;
};

}  // namespace hayfield
