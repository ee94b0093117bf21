/*
 * Registers the box collider as a Collider and exposes its centre and size through their getters
 * and setters.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& b) {
    b.Property("center", &BoxCollider::center, &BoxCollider::SetCenter);
    b.Property("size", &BoxCollider::size, &BoxCollider::SetSize);
}

HF_REGISTER_COMPONENT(BoxCollider, Collider)

}  // namespace engine
