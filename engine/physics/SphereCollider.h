#pragma once
// SphereCollider: a sphere around `center`; the radius grows with the largest axis of the scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    Vector3 center() const { return _center; }
    void SetCenter(Vector3 c) { _center = c; Changed(); }
    float radius() const { return _radius; }
    void SetRadius(float r) { _radius = r; Changed(); }

private:
    Vector3 _center{};
    float _radius = 0.5f;
};

}  // namespace engine
