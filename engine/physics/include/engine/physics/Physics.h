#pragma once
// Scene queries and world settings. Queries see every enabled collider at its current transform.
#include <limits>
#include <vector>

#include "engine/core/math/Ray.h"
#include "engine/physics/Layers.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

class Physics {
public:
    static constexpr float INFINITY_DISTANCE = std::numeric_limits<float>::infinity();

    static Vector3 gravity();  // (0, -9.81, 0) unless set
    static void SetGravity(Vector3 g);

    // Nearest hit along the ray, triggers included; false when nothing is hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY_DISTANCE,
                        LayerMask mask = Layers::DefaultRaycastLayers());
    // Every collider the ray meets (one hit each, triggers included), nearest first. A collider
    // that holds the ray's origin is not hit.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = INFINITY_DISTANCE,
                                              LayerMask mask = Layers::DefaultRaycastLayers());
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = INFINITY_DISTANCE,
                                              LayerMask mask = Layers::DefaultRaycastLayers());
    // RaycastAll into a caller's buffer (cleared first); returns the number of hits.
    static int RaycastNonAlloc(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance = INFINITY_DISTANCE,
                               LayerMask mask = Layers::DefaultRaycastLayers());
    // Colliders touching or inside the sphere, triggers included.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask = Layers::ALL);

    // Layers whose colliders never touch or trigger each other.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Brings the physics scene up to the transforms now (queries and steps do this themselves).
    static void SyncTransforms();
    // Writes one trace event "PhysicsColliders" listing every enabled collider with its layer.
    static void TraceColliders();
};

}  // namespace engine
