/*
 * Registers the capsule collider as a Collider and exposes its centre, radius, height and
 * direction. Property writes go through the setters, the same path that code uses.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& b) {
    b.Property("center", &CapsuleCollider::center, &CapsuleCollider::SetCenter);
    b.Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius);
    b.Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight);
    b.Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

HF_REGISTER_COMPONENT(CapsuleCollider, Collider)

}  // namespace engine
