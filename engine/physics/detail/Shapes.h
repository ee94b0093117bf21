#pragma once
// Exact world-space primitives for queries. Internal to engine/physics.
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace engine::detail {

enum class ShapeKind { Box, Sphere, Capsule };

// A collider's own settings, in its object's space.
struct LocalShape {
    Vector3 center;
    Vector3 size;           // box
    float radius = 0;       // sphere, capsule
    float height = 0;       // capsule
    int direction = 1;      // capsule axis
};

struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center;
    Vector3 localCenter;        // the collider's centre setting, in its object's space
    Quaternion rotation;        // box frame
    Vector3 halfExtents;        // box
    float radius = 0;           // sphere, capsule
    float halfSegment = 0;      // capsule: half the distance between the cap centres
    Vector3 axis{0, 1, 0};      // capsule: unit axis in world space

    // World-space bounds, worked out when asked: moves happen far more often than questions.
    void Aabb(Vector3& min, Vector3& max) const;
    // Entry distance along a unit direction; false when missed, beyond maxDistance or the origin
    // lies inside the shape.
    bool Ray(Vector3 origin, Vector3 dir, float maxDistance, float& t, Vector3& normal) const;
    Vector3 ClosestPoint(Vector3 p) const;
    bool OverlapsSphere(Vector3 c, float r) const;
};

}  // namespace engine::detail
