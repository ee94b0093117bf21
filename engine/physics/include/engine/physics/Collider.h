#pragma once
// Collider: a shape on its object's world pose and scale. Solid colliders under a Rigidbody are
// part of that body; triggers report overlaps as OnTriggerEnter / OnTriggerExit after fixed steps.
#include "engine/core/Component.h"
#include "engine/core/math/Bounds.h"

namespace engine {

template <class T>
class TypeBuilder;

class Rigidbody;
namespace detail { struct ColliderProxy; class PhysicsWorldImpl; }

class Collider : public Component {
public:
    static void Reflect(TypeBuilder<Collider>& b);

    ~Collider() override;

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool on);
    // The nearest enabled Rigidbody on this object or above it, or nullptr (a static collider).
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape.
    Bounds bounds() const;
    // The point of the shape nearest to `point` (the point itself when inside).
    Vector3 ClosestPoint(Vector3 point) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    // Shape settings changed: the physics world rebuilds the shape at the next sync.
    void Changed();

private:
    friend class detail::PhysicsWorldImpl;
    bool _isTrigger = false;
    detail::ColliderProxy* _proxy = nullptr;  // owned by the world while enabled
};

}  // namespace engine
