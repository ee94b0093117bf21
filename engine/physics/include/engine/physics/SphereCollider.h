#pragma once
// SphereCollider: a sphere around `center`; the radius grows with the largest axis of the scale.
#include "engine/physics/Collider.h"

namespace engine {

template <class T>
class TypeBuilder;

class SphereCollider final : public Collider {
public:
    static void Reflect(TypeBuilder<SphereCollider>& b);

    Vector3 center() const { return _center; }
    void SetCenter(Vector3 c) { _center = c; Changed(); }
    float radius() const { return _radius; }
    void SetRadius(float r) { _radius = r; Changed(); }

private:
    Vector3 _center{};
    float _radius = 0.5f;
};

}  // namespace engine
