/*
 * Owns the physics implementation and ties it to the runtime's fixed step. The constructor adds a
 * hook that steps the world by the fixed delta time, and the destructor takes it away.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "detail/PhysicsWorldImpl.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<detail::PhysicsWorldImpl>()) {
    _hook = Runtime::Get().AddHook(FramePhase::FixedStep, [this] { Step(Time::fixedDeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() {
    // The hook captures `this`, so it must go before the implementation is destroyed.
    if (_hook) Runtime::Get().RemoveHook(_hook);
}

PhysicsWorld& PhysicsWorld::current() { return Runtime::Get().Service<PhysicsWorld>(); }

void PhysicsWorld::Step(float dt) { _impl->Step(dt); }
size_t PhysicsWorld::colliderCount() const { return _impl->colliderCount(); }
size_t PhysicsWorld::triggerPairCount() const { return _impl->pairCount(); }

}  // namespace engine
