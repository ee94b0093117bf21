#pragma once
// The small round sign that floats above a mover in its colour, turned to face the camera.
#include "engine/core/math/Color.h"

namespace engine { class GameObject; class Transform; }

namespace hayfield {

// Adds the sign as a child "Sign" of the mover; returns it.
engine::GameObject* BuildMoverSign(engine::Transform* mover, engine::Color color);

}  // namespace hayfield
