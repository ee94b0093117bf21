#pragma once
// PhysicsWorld: the runtime's physics scene (Runtime::Service<PhysicsWorld>()), stepped once per
// fixed step: transforms in, simulate, dynamic poses out, then trigger enter / exit.
#include <cstddef>
#include <memory>

namespace engine {

namespace detail { class PhysicsWorldImpl; }

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The runtime's world, created on first use.
    static PhysicsWorld& current();
    // One simulation step of `dt` seconds with its trigger callbacks (the frame loop calls it).
    void Step(float dt);
    size_t colliderCount() const;
    size_t triggerPairCount() const;

    detail::PhysicsWorldImpl& impl() { return *_impl; }

private:
    std::unique_ptr<detail::PhysicsWorldImpl> _impl;
    int _hook = 0;
};

}  // namespace engine
