#pragma once
// The Bullet scene behind PhysicsWorld. Internal to engine/physics: the only place, with its .cpp,
// that sees Bullet types.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/physics/Layers.h"
#include "engine/physics/RaycastHit.h"
#include "detail/Shapes.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
class GameObject;
}  // namespace engine

namespace engine::detail {

struct BodyProxy;

// What a Bullet collision object's user pointer names.
struct PhysObject {
    enum class Kind { Collider, Body } kind;
    explicit PhysObject(Kind k) : kind(k) {}
};

struct ColliderProxy : PhysObject {
    ColliderProxy() : PhysObject(Kind::Collider) {}
    Collider* collider = nullptr;
    int shapeType = -1;                 // the collider's class, read once (-1: none of ours)
    WorldShape world;
    BodyProxy* body = nullptr;          // the body it belongs to (solid child or following trigger)
    bool trigger = false;               // as built
    std::unique_ptr<btCollisionShape> shape;
    Vector3 shapeParams{-1, -1, -1};    // the scaled sizes `shape` was built with
    std::unique_ptr<btCollisionObject> object;  // own object: static colliders and all triggers
    bool inWorld = false;
    int childIndex = -1;                // in the body's compound
    Vector3 localPosition;              // compound children: pose relative to the body's transform
    Quaternion localRotation;
    const Transform* transform = nullptr;
    uint64_t stamp = 0;
    bool stale = true;                  // re-read everything at the next sync (also after edits)
    size_t slot = 0;
};

struct BodyProxy : PhysObject {
    BodyProxy() : PhysObject(Kind::Body) {}
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderProxy*> solids;  // compound child order
    std::vector<ColliderProxy*> triggers;
    bool compoundDirty = true;
    bool inWorld = false;
    uint64_t stamp = 0;
    bool teleport = true;                // next pose read jumps (no kinematic velocity)
    Vector3 com;                         // centre of mass in the body's frame
    size_t slot = 0;
};

struct TriggerPair {
    uint64_t key;
    Collider* a;
    Collider* b;
    bool alive;
    bool announced;
};

class PhysicsWorldImpl {
public:
    PhysicsWorldImpl();
    ~PhysicsWorldImpl();

    void AddCollider(Collider* c);
    // Ends the collider's pairs (exit callbacks unless `silent`) and drops it from the scene.
    void RemoveCollider(Collider* c, bool silent = false);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void KinematicChanged(Rigidbody* rb);
    void MassPropsChanged(Rigidbody* rb);

    void Sync();
    void Step(float dt);

    void RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, std::vector<RaycastHit>& out);
    void OverlapSphere(Vector3 c, float r, LayerMask mask, std::vector<Collider*>& out);
    Vector3 gravity() const { return _gravity; }
    void SetGravity(Vector3 g);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool LayersIgnored(int a, int b) const;
    void TraceColliders();
    // The collider's shape at its transform now.
    static WorldShape ReadShapeOf(const Collider* c);
    static int ShapeTypeOf(const Collider* c);
    static WorldShape ReadShapeAs(const Collider* c, int shapeType);

    bool WantPair(const btCollisionObject* a, const btCollisionObject* b) const;
    btManifoldArray& scratchManifolds() { return _manifolds; }
    size_t colliderCount() const { return _colliders.size(); }
    size_t pairCount() const;

private:
    struct Side {
        BodyProxy* body;
        bool trigger;
        bool isBody;
    };
    Side SideOf(const btCollisionObject* o) const;
    int LayerOf(const btCollisionObject* o) const;
    Rigidbody* FindBodyFor(Collider* c) const;
    void ReadShape(ColliderProxy& cp);
    void Detach(ColliderProxy& cp);
    void Attach(ColliderProxy& cp, BodyProxy* bp);
    void AddStandalone(ColliderProxy& cp);
    void RemoveStandalone(ColliderProxy& cp);
    void RebuildCompound(BodyProxy& bp);
    void AddBodyToWorld(BodyProxy& bp);
    void RemoveBodyFromWorld(BodyProxy& bp);
    void ApplyMassProps(BodyProxy& bp);
    btTransform BodyPose(const BodyProxy& bp) const;
    void CollectPairs();
    void Deliver(Collider* self, Collider* other, bool enter);

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btOverlapFilterCallback> _filter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;

    std::vector<ColliderProxy*> _colliders;
    std::vector<BodyProxy*> _bodies;
    // Objects carrying a body, so finding a collider's body needs no type checks on the way up.
    std::unordered_map<const GameObject*, std::vector<Rigidbody*>> _bodyObjects;
    bool _reattachAll = false;
    Vector3 _gravity{0, -9.81f, 0};
    uint32_t _ignore[Layers::COUNT] = {};
    bool _anyIgnored = false;

    std::vector<TriggerPair> _pairs;     // sorted by key; dead ones dropped at the next step
    std::vector<TriggerPair> _current;
    std::vector<TriggerPair> _merged;
    std::vector<TriggerPair> _exits;
    btManifoldArray _manifolds;
    std::vector<RaycastHit>* _rayOut = nullptr;
};

}  // namespace engine::detail
