#pragma once
// Collider gizmos: every enabled collider drawn with DebugDraw in its layer's colour (triggers
// fainter), the visual form of the collider list --physics-debug prints.
#include "engine/core/math/Color.h"

namespace engine {

// The colour of a layer's colliders; stable per layer so a legend can name them.
Color ColliderGizmoColor(int layer);
void DrawColliderGizmos();

}  // namespace engine
