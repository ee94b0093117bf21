/*
 * Connects a Rigidbody component to its Bullet body. Enabling enlists it with the physics world,
 * which builds the Bullet body on a later sync; disabling or destroying removes it. Setters store
 * the value first and then tell the world, which reads it back from the component. Velocities and
 * forces go straight to the Bullet body and have no effect while the body is kinematic or not in
 * the world.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Runtime.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "detail/PhysicsWorldImpl.h"

namespace engine {

namespace {
// Gives null when no PhysicsWorld is found, so setters and teardown can run without one.
detail::PhysicsWorldImpl* LiveWorld() {
    PhysicsWorld* w = Runtime::Get().FindService<PhysicsWorld>();
    return w ? &w->impl() : nullptr;
}
btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 Hf(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
}  // namespace

Rigidbody::~Rigidbody() {
    // RemoveBody clears `_proxy`, so a body already removed by OnDisable is not removed twice.
    if (_proxy)
        if (auto* w = LiveWorld()) w->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::current().impl().AddBody(this);
}

void Rigidbody::OnDisable() {
    if (auto* w = LiveWorld()) w->RemoveBody(this);
}

void Rigidbody::SetIsKinematic(bool on) {
    // A real change takes the body out of the world, adds it again and zeroes its velocities, so
    // setting the same value must stop here.
    if (_isKinematic == on) return;
    _isKinematic = on;
    if (auto* w = LiveWorld()) w->KinematicChanged(this);
}

void Rigidbody::SetMass(float m) {
    // Bullet treats mass 0 as immovable, so zero, negative and NaN values become a tiny positive
    // mass.
    _mass = m > 0 ? m : 1e-6f;
    if (auto* w = LiveWorld()) w->MassPropsChanged(this);
}
void Rigidbody::SetDrag(float d) {
    _drag = d;
    // The world converts drag to Bullet's damping per second: drag 1 at a 0.02 s step gives about
    // 0.63, which scales velocity by 1/1.02 each step.
    if (auto* w = LiveWorld()) w->MassPropsChanged(this);
}
void Rigidbody::SetAngularDrag(float d) {
    _angularDrag = d;
    if (auto* w = LiveWorld()) w->MassPropsChanged(this);
}
void Rigidbody::SetUseGravity(bool on) {
    _useGravity = on;
    if (auto* w = LiveWorld()) w->MassPropsChanged(this);
}

namespace {
btRigidBody* Live(const Rigidbody* rb, const detail::BodyProxy* p) {
    (void)rb;
    return p && p->body && p->inWorld ? p->body : nullptr;
}
}  // namespace

Vector3 Rigidbody::velocity() const {
    btRigidBody* b = Live(this, _proxy);
    return b && !_isKinematic ? Hf(b->getLinearVelocity()) : Vector3{};
}
void Rigidbody::SetVelocity(Vector3 v) {
    if (btRigidBody* b = Live(this, _proxy); b && !_isKinematic) b->setLinearVelocity(Bt(v));
}
Vector3 Rigidbody::angularVelocity() const {
    btRigidBody* b = Live(this, _proxy);
    return b && !_isKinematic ? Hf(b->getAngularVelocity()) : Vector3{};
}
void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (btRigidBody* b = Live(this, _proxy); b && !_isKinematic) b->setAngularVelocity(Bt(w));
}
Vector3 Rigidbody::worldCenterOfMass() const {
    Vector3 com = _proxy ? _proxy->com : Vector3{};
    // `com` already includes the scale, so only rotation and position are applied: (0, 1, 0) on a
    // body at (5, 0, 0) turned 180 degrees about z gives (5, -1, 0).
    return transform()->position() + transform()->rotation() * com;
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (_isKinematic) return;
    // A body enabled since the last sync has no Bullet body yet; without this its first force
    // would be dropped.
    if (auto* w = LiveWorld()) w->Sync();
    btRigidBody* b = Live(this, _proxy);
    if (!b) return;
    // With mass 2, f = 10 and a 0.02 s step, the speed gained before damping is 0.1 for Force, 0.2
    // for Acceleration, 5 for Impulse and 10 for VelocityChange. The first two act during the next
    // step, the others at once.
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(Bt(f)); break;
        case ForceMode::Acceleration: b->applyCentralForce(Bt(f * _mass)); break;
        case ForceMode::Impulse: b->applyCentralImpulse(Bt(f)); break;
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + Bt(f)); break;
    }
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    if (_isKinematic) return;
    if (auto* w = LiveWorld()) w->Sync();
    btRigidBody* b = Live(this, _proxy);
    if (!b) return;
    // Sync may have turned the body without refreshing its world inertia, which the cases below
    // depend on.
    b->updateInertiaTensor();
    switch (mode) {
        case ForceMode::Force: b->applyTorque(Bt(t)); break;
        case ForceMode::Acceleration: {
            // Angular acceleration regardless of the body's inertia.
            btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
            // Bullet later multiplies torque by the inverse inertia, which cancels this factor and
            // leaves `t` as the acceleration.
            b->applyTorque(inertia * Bt(t));
            break;
        }
        case ForceMode::Impulse: b->applyTorqueImpulse(Bt(t)); break;
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + Bt(t)); break;
    }
}

}  // namespace engine

namespace engine {

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& b) {
    // Properties are bound to setters, not fields, so writes through them keep the mass limit and
    // reach the world.
    b.Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic);
    b.Property("mass", &Rigidbody::mass, &Rigidbody::SetMass);
    b.Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag);
    b.Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag);
    b.Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity);
}

HF_REGISTER_COMPONENT(Rigidbody)

}  // namespace engine
