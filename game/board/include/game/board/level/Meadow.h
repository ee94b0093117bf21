#pragma once
// The meadow around a board: one plane split into quads (the ground's rim is worked out per
// vertex, so they are small near the board and grow farther out), with no quad under the soil,
// where the meadow would only be drawn over.
#include <vector>

namespace engine {
class GameObject;
}

namespace hayfield {

// Where the meadow's vertices lie along one axis, in order from -outer to outer; -hole and hole
// among them (hole > 0).
std::vector<float> MeadowLines(float hole, float outer);

// Draws `meadow` (a unit Cube scaled, its top face the meadow) as that plane, a sibling in its
// material, leaving out the footprint of `soil` (a unit Cube scaled, centred on the meadow; or
// null) less a small inset. The meadow keeps its collider; its own renderer is switched off.
void TileMeadow(engine::GameObject& meadow, const engine::GameObject* soil);

}  // namespace hayfield
