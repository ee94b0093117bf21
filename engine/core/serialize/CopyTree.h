#pragma once
// The deep copy behind Instantiate and template instances (not for game code).
#include "engine/core/serialize/FieldCodec.h"

namespace engine {
class Scene;
class Transform;
}

namespace engine::detail {

// Copies `original` (objects, registered components and their fields) into `scene` under
// `parent`, filling `map` with original -> copy; refs into the subtree are remapped. The copy's
// root takes `rootActive`; it keeps the local pose under a parent when `keepLocal`, else the world pose.
GameObject* CopyTree(const GameObject* original, Scene* scene, Transform* parent, bool keepLocal, bool rootActive,
                     CopyMap& map);

}  // namespace engine::detail
