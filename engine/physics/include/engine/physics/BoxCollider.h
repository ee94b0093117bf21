#pragma once
// BoxCollider: a box of `size` around `center`, both in the object's local space.
#include "engine/physics/Collider.h"

namespace engine {

template <class T>
class TypeBuilder;

class BoxCollider final : public Collider {
public:
    static void Reflect(TypeBuilder<BoxCollider>& b);

    Vector3 center() const { return _center; }
    void SetCenter(Vector3 c) { _center = c; Changed(); }
    Vector3 size() const { return _size; }
    void SetSize(Vector3 s) { _size = s; Changed(); }

private:
    Vector3 _center{};
    Vector3 _size{1, 1, 1};
};

}  // namespace engine
