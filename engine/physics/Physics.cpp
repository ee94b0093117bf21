/*
 * Static front for scene queries, gravity and layer rules. Calls go to the implementation of the
 * current PhysicsWorld, which clears the output list, brings moved colliders up to date and then
 * searches. Ray hits come back sorted by distance.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "detail/PhysicsWorldImpl.h"

namespace engine {

namespace {
detail::PhysicsWorldImpl& World() { return PhysicsWorld::current().impl(); }
}  // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

Vector3 Physics::gravity() { return World().gravity(); }
void Physics::SetGravity(Vector3 g) { World().SetGravity(g); }

// Collects every hit and keeps the first, which is the nearest because the world sorts by
// distance. On a miss `hit` keeps its old contents, so callers must check the result.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
    // Kept per thread so that repeated rays reuse its capacity; the world clears it before each
    // search.
    thread_local std::vector<RaycastHit> hits;
    World().RaycastAll(ray.origin, ray.direction, maxDistance, mask, hits);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask) {
    std::vector<RaycastHit> hits;
    World().RaycastAll(ray.origin, ray.direction, maxDistance, mask, hits);
    return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask) {
    return RaycastAll(Ray{origin, direction}, maxDistance, mask);
}

// Replaces the contents of `results` and returns the new count. The vector still grows when there
// are more hits than its capacity, so reuse the same one to avoid allocations.
int Physics::RaycastNonAlloc(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance, LayerMask mask) {
    World().RaycastAll(ray.origin, ray.direction, maxDistance, mask, results);
    return static_cast<int>(results.size());
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, LayerMask mask) {
    std::vector<Collider*> out;
    World().OverlapSphere(center, radius, mask, out);
    return out;
}

// The rule is symmetric: ignoring (3, 5) also ignores (5, 3). A layer outside 0..31 logs an error
// and changes nothing.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { World().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return World().LayersIgnored(a, b); }
void Physics::SyncTransforms() { World().Sync(); }
void Physics::TraceColliders() { World().TraceColliders(); }

}  // namespace engine
