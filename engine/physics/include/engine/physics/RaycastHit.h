#pragma once
// One collider met by a ray.
#include "engine/core/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;   // surface normal at the point, pointing against the ray
    float distance = 0;

    Rigidbody* rigidbody() const;  // the collider's attached rigidbody, or nullptr
    Transform* transform() const;  // the collider's transform
};

}  // namespace engine
