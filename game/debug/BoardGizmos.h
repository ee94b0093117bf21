#pragma once
// Board gizmos: the scene's colliders with their layers, each mover's last ray search (the ray,
// its hits, and the stop, road approach or open run it chose), the roads and the goal areas,
// drawn over the scene with DebugDraw for the current frame.
namespace hayfield {

void DrawBoardGizmos();

}  // namespace hayfield
