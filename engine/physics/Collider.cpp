/*
 * Connects a collider component to the physics world: enabling adds it, disabling removes it, and
 * a changed setting marks its proxy stale. Shape queries sync the world and use the proxy when
 * there is one, and otherwise read the shape from the component itself.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "detail/PhysicsWorldImpl.h"

namespace engine {

namespace {
// Returns null when the runtime has no physics world, so teardown and queries do not create one.
detail::PhysicsWorldImpl* LiveWorld() {
    PhysicsWorld* w = Runtime::Get().FindService<PhysicsWorld>();
    return w ? &w->impl() : nullptr;
}
}  // namespace

Collider::~Collider() {
    // Only reached with a proxy when the object went without OnDisable; no callbacks then.
    if (_proxy)
        if (auto* w = LiveWorld()) w->RemoveCollider(this, true);
}

void Collider::OnEnable() {
    PhysicsWorld::current().impl().AddCollider(this);
}

void Collider::OnDisable() {
    if (auto* w = LiveWorld()) w->RemoveCollider(this);
}

void Collider::Changed() {
    // Without a proxy the world holds nothing that could go stale.
    if (_proxy) _proxy->owner->MarkStale(*_proxy);
}

void Collider::SetIsTrigger(bool on) {
    if (_isTrigger == on) return;
    _isTrigger = on;
    Changed();
}

// Searches this object first and then its parents, so the nearest body that is enabled and not
// being destroyed wins.
Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* g = gameObject(); g; g = g->parentObject())
        for (auto& c : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && !rb->IsDestroying() && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    detail::WorldShape w = [&] {
        if (auto* world = LiveWorld(); world && _proxy) {
            // Pending changes have to be applied before the proxy's shape is read.
            world->Sync();
            return detail::PhysicsWorldImpl::ShapeNow(*_proxy);
        }
        return detail::PhysicsWorldImpl::ReadShapeOf(this);
    }();
    Vector3 mn, mx;
    w.Aabb(mn, mx);
    // Bounds takes a centre and half sizes: corners (0,0,0) and (2,4,6) give (1,2,3) for both.
    return Bounds{(mn + mx) * 0.5f, (mx - mn) * 0.5f};
}

Vector3 Collider::ClosestPoint(Vector3 point) const {
    if (auto* world = LiveWorld(); world && _proxy) {
        world->Sync();
        return detail::PhysicsWorldImpl::ShapeNow(*_proxy).ClosestPoint(point);
    }
    return detail::PhysicsWorldImpl::ReadShapeOf(this).ClosestPoint(point);
}

}  // namespace engine

namespace engine {

void Collider::Reflect(TypeBuilder<Collider>& b) { b.Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger); }

HF_REGISTER_COMPONENT(Collider)

}  // namespace engine
