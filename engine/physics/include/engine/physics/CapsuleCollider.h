#pragma once
// CapsuleCollider: `height` is the full length including both caps, along the local axis
// `direction` (0 x, 1 y, 2 z); a height below twice the radius makes it a sphere.
#include "engine/physics/Collider.h"

namespace engine {

template <class T>
class TypeBuilder;

class CapsuleCollider final : public Collider {
public:
    static void Reflect(TypeBuilder<CapsuleCollider>& b);

    Vector3 center() const { return _center; }
    void SetCenter(Vector3 c) { _center = c; Changed(); }
    float radius() const { return _radius; }
    void SetRadius(float r) { _radius = r; Changed(); }
    float height() const { return _height; }
    void SetHeight(float h) { _height = h; Changed(); }
    int direction() const { return _direction; }
    void SetDirection(int axis) { _direction = axis < 0 || axis > 2 ? 1 : axis; Changed(); }

private:
    Vector3 _center{};
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace engine
