#pragma once
// The Bullet scene behind PhysicsWorld. Internal to engine/physics: the only place, with its .cpp,
// that sees Bullet types.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/physics/Layers.h"
#include "engine/physics/RaycastHit.h"
#include "detail/Shapes.h"
#include "detail/Slab.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
class GameObject;
}  // namespace engine

namespace engine::detail {

struct BodyProxy;
class PhysicsWorldImpl;

// What the pair rules need sits on each Bullet object beside its user pointer, so deciding a
// pair reads no proxy: the user index is the owning body's tag (0: none), the second user index
// these flags, the third the collider's instance id (a body: its only solid's; 0 with several).
inline constexpr int TAG_TRIGGER = 1, TAG_BODY = 2, TAG_NO_SOLIDS = 4, TAG_DYNAMIC = 8, TAG_SOLIDS = 16;

// What a Bullet collision object's user pointer names.
struct PhysObject {
    enum class Kind : uint8_t { Collider, Body } kind;
    explicit PhysObject(Kind k) : kind(k) {}
};

// Proxies come from the world's slabs in creation order, a mover's colliders side by side. Each
// starts a cache line: the first holds what every move's sync reads and writes, the second the
// rest of a move's path (a body's solid checks its pose within the body there).
struct alignas(64) ColliderProxy : PhysObject {
    ColliderProxy() : PhysObject(Kind::Collider) {}
    bool stale = true;                  // re-read everything at the next sync (also after edits)
    bool trigger = false;               // as built
    bool inWorld = false;
    bool worldStale = false;            // `world` lags the last move (see PhysicsWorldImpl::ShapeNow)
    bool basisKnown = false;            // `object`'s basis was built from the rotation at `turn`
    uint32_t turn = 0;                  // the transform's turn stamp then (low bits: it grows by few a step)
    uint32_t slot = 0;
    const Transform* transform = nullptr;
    uint64_t foundEpoch = 0;
    btCollisionObject* object = nullptr;  // own object (static colliders, triggers), from the world's slab
    Vector3 scale;                      // the transform's lossy scale at the last full read
    LocalShape local;                   // the collider's settings at its last full read (centre first)

    int childIndex = -1;                // in the body's compound
    Vector3 localPosition;              // compound children: pose relative to the body's transform
    Quaternion localRotation;
    BodyProxy* body = nullptr;          // the body it belongs to (solid child or following trigger)

    int id = 0;                         // the collider's instance id
    uint32_t watch = 0;                 // its transform's entry in the world's move watches
    BodyProxy* foundBody = nullptr;     // FindBodyFor's answer while the hierarchy and bodies stay
    int shapeType = -1;                 // the collider's class, read once (-1: none of ours)
    Vector3 shapeParams{-1, -1, -1};    // the scaled sizes `shape` was built with
    Collider* collider = nullptr;
    std::shared_ptr<btCollisionShape> shape;  // shared with every collider of the same kind and sizes
    GameObject* carrier = nullptr;      // the body's object, told of triggers too, when not the collider's
    PhysicsWorldImpl* owner = nullptr;
    WorldShape world;
};

struct alignas(64) BodyProxy : PhysObject {
    BodyProxy() : PhysObject(Kind::Body) {}
    // What each step reads first.
    bool compoundDirty = true;
    bool inWorld = false;
    bool teleport = true;                // next pose read jumps (no kinematic velocity)
    bool kinematic = false;              // rb's, as last applied to the Bullet body
    bool basisKnown = false;             // a kinematic body's basis was built from the rotation at `turn`
    int tag = 0;                         // names the body on Bullet objects (never 0, never reused)
    uint32_t turn = 0;
    const Transform* transform = nullptr;  // rb's
    uint64_t stamp = 0;
    btRigidBody* body = nullptr;         // from the world's slab
    Vector3 com;                         // centre of mass in the body's frame
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderProxy*> solids;  // compound child order
    std::vector<ColliderProxy*> triggers;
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

    // Brings every collider and body that may have changed up to date with its transform.
    void Sync();
    void Step(float dt);
    // The collider was edited (size, trigger, body): the next sync re-reads all of it.
    void MarkStale(ColliderProxy& cp);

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
    static WorldShape ReadShapeAs(const Collider* c, const Transform* t, int shapeType);
    static LocalShape ReadLocal(const Collider* c, int shapeType);
    // The collider's query shape at its transform as of the last sync.
    static const WorldShape& ShapeNow(ColliderProxy& cp);
    static WorldShape WorldOf(const LocalShape& l, const Transform* t, int shapeType);

    // Asked for every overlapping pair in every step, so they stay inline. The tags alone decide
    // unless some layer pair is ignored; the filter and the dispatcher know which case holds, so
    // the common one reads nothing but the two objects.
    static bool WantByTags(const btCollisionObject* oa, const btCollisionObject* ob) {
        const int ba = oa->getUserIndex(), bb = ob->getUserIndex();
        const int f = oa->getUserIndex2() | ob->getUserIndex2();
        if (ba && ba == bb) return false;  // parts of one body
        if (f & TAG_NO_SOLIDS) return false;
        if (f & TAG_TRIGGER) return ba || bb;  // a trigger needs a body on one side
        return (f & TAG_DYNAMIC) != 0;         // solids meet only where one is dynamic
    }
    bool WantPair(const btCollisionObject* oa, const btCollisionObject* ob) const {
        return WantByTags(oa, ob) && !(_anyIgnored && LayersIgnoredFor(oa, ob));
    }
    bool LayersIgnoredFor(const btCollisionObject* a, const btCollisionObject* b) const;
    btManifoldArray& scratchManifolds() { return _manifolds; }
    // Whether this step's pairs must be asked the rules again: a tag or layer rule changed, or
    // the last step that asked found a pair no longer wanted. Layers are not watched, so with
    // any ignored layer pair every step asks.
    bool RecheckPairs() const { return _recheckPairs || _anyIgnored; }
    void SawUnwantedPair() { _unwantedSeen = true; }
    size_t colliderCount() const { return _colliders.size(); }
    size_t pairCount() const;

private:
    int LayerOf(const btCollisionObject* o) const;
    void LayerRulesChanged();
    Rigidbody* FindBodyFor(Collider* c) const;
    void Detach(ColliderProxy& cp);
    void FreeProxy(ColliderProxy* cp);
    void FreeProxy(BodyProxy* bp);
    void Attach(ColliderProxy& cp, BodyProxy* bp);
    void AddStandalone(ColliderProxy& cp);
    void RemoveStandalone(ColliderProxy& cp);
    void RebuildCompound(BodyProxy& bp);
    void AddBodyToWorld(BodyProxy& bp);
    void RemoveBodyFromWorld(BodyProxy& bp);
    void ApplyMassProps(BodyProxy& bp);
    std::shared_ptr<btCollisionShape> ShapeFor(const WorldShape& w, Vector3 params);
    btTransform BodyPose(const BodyProxy& bp) const;
    // The same with the basis already built from the transform's rotation.
    btTransform BodyPose(const BodyProxy& bp, const btMatrix3x3& basis) const;
    void CollectPairs();
    static ColliderProxy* ColliderOf(const btCollisionObject* o, int childIndex);
    static int ColliderIdOf(const btCollisionObject* o, int childIndex);
    TriggerPair NewPair(uint64_t key, int manifold) const;
    void Deliver(Collider* self, Collider* other, bool enter);
    void SyncCollider(ColliderProxy& cp, bool reattach);
    static void CheckPoseInBody(ColliderProxy& cp);
    void TagBody(BodyProxy& bp);
    void SyncBodies();
    // _marked has a word for every slot in use (grown as colliders are added).
    void Mark(const ColliderProxy& cp) { _marked[cp.slot / 64] |= uint64_t{1} << (cp.slot % 64); }
    uint32_t WatchTransform(Transform* t, ColliderProxy* cp);
    void Unwatch(ColliderProxy& cp);

    // Bullet walks every collision object several times a step; made from one slab in creation
    // order (each starting a cache line), they lie side by side, as in a scene built at once.
    Slab<btCollisionObject, 64> _objects;
    Slab<btRigidBody, 64> _rigidBodies;
    Slab<ColliderProxy> _colliderProxies;
    Slab<BodyProxy> _bodyProxies;
    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btOverlapFilterCallback> _filter;        // by tags alone
    std::unique_ptr<btOverlapFilterCallback> _layerFilter;   // tags and layers
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;

    std::vector<ColliderProxy*> _colliders;
    // Colliders to look at in the next sync, one bit per slot (so they are taken in slot order):
    // stale ones, and those whose transform reported a change into _moved.
    std::vector<uint64_t> _marked;
    // Most transforms carry one collider: it is kept in the watch's head, further ones beside it.
    // The heads are all a sync reads per moved transform, so they lie apart from the rest.
    struct WatchHead {
        ColliderProxy* first = nullptr;
        uint32_t more = 0;  // how many colliders the watch's `more` holds
    };
    struct MoveWatch {
        Ref<Transform> transform;
        std::vector<ColliderProxy*> more;
    };
    std::vector<WatchHead> _watchHeads;
    std::vector<MoveWatch> _watches;
    std::vector<uint32_t> _freeWatches;
    MoveList _moved;
    std::vector<BodyProxy*> _bodies;
    // Objects carrying a body, so finding a collider's body needs no type checks on the way up.
    std::unordered_map<const GameObject*, std::vector<Rigidbody*>> _bodyObjects;
    bool _reattachAll = false;
    uint64_t _epoch = 0;                 // the hierarchy epoch at the start of the running sync
    int _nextBodyTag = 1;
    Vector3 _gravity{0, -9.81f, 0};
    uint32_t _ignore[Layers::COUNT] = {};
    bool _anyIgnored = false;
    bool _recheckPairs = true;
    bool _unwantedSeen = false;

    using ShapeKey = std::array<uint32_t, 4>;  // kind and the sizes' bits
    std::map<ShapeKey, std::weak_ptr<btCollisionShape>> _shapes;
    size_t _shapesPurgeAt = 64;

    std::vector<TriggerPair> _pairs;     // sorted by key; dead ones dropped at the next step
    struct TouchKey {
        uint64_t key;
        int manifold;  // the dispatcher's index of the touching manifold
    };
    std::vector<TouchKey> _touching;
    std::vector<TriggerPair> _merged;
    std::vector<TriggerPair> _exits;
    btManifoldArray _manifolds;
    std::vector<RaycastHit>* _rayOut = nullptr;
};

}  // namespace engine::detail
