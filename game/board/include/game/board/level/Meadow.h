#pragma once
// The meadow around a board: a plane split into quads (the ground's rim is worked out per vertex,
// so they are small near the board and grow farther out), with none under the soil, where the
// meadow would only be drawn over. The rings nearest the board are parts of their own, so the
// renderer's per-draw shadow test leaves the lookup out of the far ones.
#include <cstddef>
#include <vector>

namespace engine {
class GameObject;
}

namespace hayfield {

// Where the meadow's vertices lie along one axis, in order from -outer to outer; lines[low] is
// -hole and lines[high] is hole (hole > 0).
struct MeadowAxis {
    std::vector<float> lines;
    std::size_t low = 0, high = 0;
};
MeadowAxis MeadowLines(float hole, float outer);

// Draws `meadow` (a unit Cube scaled, its top face the meadow) as that plane, siblings in its
// material, leaving out the footprint of `soil` (a unit Cube scaled, centred on the meadow; or
// null) less a small inset. The meadow keeps its collider; its own renderer is switched off.
void TileMeadow(engine::GameObject& meadow, const engine::GameObject* soil);

}  // namespace hayfield
