/*
 * Registers the sphere as a kind of Collider and exposes its centre and radius through setters
 * that call Changed.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& b) {
    b.Property("center", &SphereCollider::center, &SphereCollider::SetCenter);
    b.Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

HF_REGISTER_COMPONENT(SphereCollider, Collider)

}  // namespace engine
