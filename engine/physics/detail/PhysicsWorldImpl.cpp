#include "detail/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::detail {

namespace {

constexpr float MIN_SIZE = 1e-4f;
constexpr float POSE_EPS = 1e-5f;
constexpr float FRICTION = 0.6f;
constexpr float RAY_FAR = 1e6f;  // "infinite" rays stop here for the broadphase walk

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 Hf(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion Hf(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

PhysObject* Owner(const btCollisionObject* o) { return static_cast<PhysObject*>(o->getUserPointer()); }

// A float's bits, for exact comparisons (the browser build's library has no std::bit_cast).
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}


// A shape's pose in its body's frame from local values only: a moving body leaves it bit for bit
// the same, so motion never looks like an edit of the compound.
void PoseInBody(const Transform* t, const Transform* bodyT, Vector3 center, Vector3& pos, Quaternion& rot) {
    Vector3 p = center;
    Quaternion q = Quaternion::identity();
    for (const Transform* x = t; x && x != bodyT; x = x->parent()) {
        p = x->localPosition() + x->localRotation() * Vector3::Scale(x->localScale(), p);
        q = x->localRotation() * q;
    }
    Vector3 s = Vector3::one();
    for (const Transform* x = bodyT; x; x = x->parent()) s = Vector3::Scale(s, x->localScale());
    pos = Vector3::Scale(s, p);
    rot = q;
}

bool Near(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < POSE_EPS * POSE_EPS; }
// Sizes read back through rotated parents carry float noise; only real edits rebuild a shape.
bool SameSize(Vector3 a, Vector3 b) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-5f * std::max(1.0f, std::fabs(b[i]))) return false;
    return true;
}
bool Near(Quaternion a, Quaternion b) {
    float d = std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) + std::fabs(a.w - b.w);
    float flipped = std::fabs(a.x + b.x) + std::fabs(a.y + b.y) + std::fabs(a.z + b.z) + std::fabs(a.w + b.w);
    return std::min(d, flipped) < 1e-6f;
}

// Kinematic/static pairs would be skipped by Bullet's own rules; ours decide every pair.
class Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* c, PhysicsWorldImpl* w) : btCollisionDispatcher(c), _w(w) {
        setNearCallback(&NearCallback);
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return _nearWanted || (PhysicsWorldImpl::WantByTags(a, b) && !(_layered && _w->LayersIgnoredFor(a, b)));
    }
    // Whether some layer pair is ignored, so the layers must be asked too.
    void SetLayered(bool on) { _layered = on; }
    // For one step. While no rule may have changed, every cached pair is still wanted and
    // Bullet's own near callback serves (its needsCollision asks the rules as ever).
    void BeginStep(bool recheck) { setNearCallback(recheck ? &NearCallback : &btCollisionDispatcher::defaultNearCallback); }
    void EndStep() { setNearCallback(&NearCallback); }

private:
    // A pair that stopped being wanted (layer or kinematic change) forgets its contacts, so no
    // stale overlap survives in its manifolds. Pairs enter the cache through the filter, so the
    // rules are asked again only while something may have changed them.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto& self = static_cast<Dispatcher&>(d);
        auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (self._w->RecheckPairs() && !self._w->WantPair(a, b)) {
            self._w->SawUnwantedPair();
            if (pair.m_algorithm) {
                btManifoldArray& arr = self._w->scratchManifolds();
                arr.resize(0);
                pair.m_algorithm->getAllContactManifolds(arr);
                for (int i = 0; i < arr.size(); ++i) arr[i]->clearManifold();
            }
            return;
        }
        // Just asked: the default callback's own needsCollision need not ask again.
        self._nearWanted = true;
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        self._nearWanted = false;
    }
    PhysicsWorldImpl* _w;
    bool _nearWanted = false;
    bool _layered = false;
};

// One by tags alone, one that asks the layers too (installed while some layer pair is ignored).
template <bool Layered>
class Filter final : public btOverlapFilterCallback {
public:
    explicit Filter(PhysicsWorldImpl* w) : _w(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
        return PhysicsWorldImpl::WantByTags(oa, ob) && !(Layered && _w->LayersIgnoredFor(oa, ob));
    }

private:
    PhysicsWorldImpl* _w;
};

uint64_t PairKey(int a, int b) {
    auto ia = static_cast<uint32_t>(a), ib = static_cast<uint32_t>(b);
    return ia < ib ? (uint64_t{ia} << 32) | ib : (uint64_t{ib} << 32) | ia;
}

std::string PathOf(const GameObject* go) {
    std::string p = go->name();
    for (const GameObject* g = go->parentObject(); g; g = g->parentObject()) p = g->name() + "/" + p;
    return p;
}

}  // namespace

PhysicsWorldImpl::PhysicsWorldImpl() {
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<Dispatcher>(_config.get(), this);
    _broadphase = std::make_unique<btDbvtBroadphase>();
    // Moved boxes are paired once per step, tree against tree, not one by one as they move.
    _broadphase->m_deferedcollide = true;
    _filter = std::make_unique<Filter<false>>(this);
    _layerFilter = std::make_unique<Filter<true>>(this);
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_filter.get());
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
    _world->setGravity(Bt(_gravity));
    // Static colliders are refreshed by Sync when their transform moves, not every step.
    _world->setForceUpdateAllAabbs(false);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    for (MoveWatch& w : _watches)
        if (Transform* t = w.transform.get()) t->WatchMoves(nullptr, 0);
    for (ColliderProxy* cp : _colliders) {
        RemoveStandalone(*cp);
        cp->collider->_proxy = nullptr;
        FreeProxy(cp);
    }
    for (BodyProxy* bp : _bodies) {
        RemoveBodyFromWorld(*bp);
        bp->rb->_proxy = nullptr;
        FreeProxy(bp);
    }
}

// ---- membership ----------------------------------------------------------------------------

void PhysicsWorldImpl::AddCollider(Collider* c) {
    if (c->_proxy) return;
    ColliderProxy* cp = _colliderProxies.New();
    cp->collider = c;
    cp->id = c->GetInstanceID();
    cp->shapeType = ShapeTypeOf(c);
    cp->transform = c->transform();
    cp->slot = static_cast<uint32_t>(_colliders.size());
    cp->owner = this;
    c->_proxy = cp;
    _colliders.push_back(cp);
    if (cp->slot / 64 >= _marked.size()) _marked.resize(cp->slot / 64 + 1, 0);
    cp->watch = WatchTransform(c->transform(), cp);
    Mark(*cp);
}

// ---- what moved ------------------------------------------------------------------------------

void PhysicsWorldImpl::MarkStale(ColliderProxy& cp) {
    cp.stale = true;
    Mark(cp);
}

uint32_t PhysicsWorldImpl::WatchTransform(Transform* t, ColliderProxy* cp) {
    uint32_t idx;
    if (t->movesList() == &_moved) {
        idx = t->movesIndex();
    } else {
        if (_freeWatches.empty()) {
            idx = static_cast<uint32_t>(_watches.size());
            _watches.emplace_back();
            _watchHeads.emplace_back();
        } else {
            idx = _freeWatches.back();
            _freeWatches.pop_back();
        }
        _watches[idx].transform = t;
        t->WatchMoves(&_moved, idx);
    }
    WatchHead& h = _watchHeads[idx];
    if (!h.first) {
        h.first = cp;
    } else {
        _watches[idx].more.push_back(cp);
        h.more = static_cast<uint32_t>(_watches[idx].more.size());
    }
    return idx;
}

void PhysicsWorldImpl::Unwatch(ColliderProxy& cp) {
    MoveWatch& w = _watches[cp.watch];
    WatchHead& h = _watchHeads[cp.watch];
    if (h.first == &cp) {
        h.first = w.more.empty() ? nullptr : w.more.back();
        if (!w.more.empty()) w.more.pop_back();
    } else {
        std::erase(w.more, &cp);
    }
    h.more = static_cast<uint32_t>(w.more.size());
    if (h.first) return;
    // A transform being destroyed reads empty here and needs no word.
    if (Transform* t = w.transform.get()) t->WatchMoves(nullptr, 0);
    w.transform.reset();
    _freeWatches.push_back(cp.watch);
}

void PhysicsWorldImpl::RemoveCollider(Collider* c, bool silent) {
    ColliderProxy* cp = c->_proxy;
    if (!cp) return;
    Detach(*cp);
    Unwatch(*cp);
    ColliderProxy* last = _colliders.back();
    // The last collider takes the freed slot, and its mark with it.
    auto bit = [this](size_t slot) -> bool { return slot / 64 < _marked.size() && ((_marked[slot / 64] >> (slot % 64)) & 1); };
    auto clear = [this](size_t slot) {
        if (slot / 64 < _marked.size()) _marked[slot / 64] &= ~(uint64_t{1} << (slot % 64));
    };
    bool lastMarked = last != cp && bit(last->slot);
    clear(last->slot);
    clear(cp->slot);
    _colliders[cp->slot] = last;
    last->slot = cp->slot;
    if (lastMarked) Mark(*last);
    _colliders.pop_back();
    c->_proxy = nullptr;
    FreeProxy(cp);
    // Pairs end now, while both colliders still exist for the callbacks.
    for (size_t i = 0; i < _pairs.size(); ++i) {
        TriggerPair& p = _pairs[i];
        if (!p.alive || (p.a != c && p.b != c)) continue;
        p.alive = false;
        if (silent || !p.announced) continue;
        Collider* other = p.a == c ? p.b : p.a;
        Deliver(c, other, false);
        Deliver(other, c, false);
    }
}

void PhysicsWorldImpl::AddBody(Rigidbody* rb) {
    if (rb->_proxy) return;
    BodyProxy* bp = _bodyProxies.New();
    bp->rb = rb;
    bp->transform = rb->transform();
    bp->tag = _nextBodyTag++;
    bp->slot = _bodies.size();
    rb->_proxy = bp;
    _bodies.push_back(bp);
    _bodyObjects[rb->gameObject()].push_back(rb);
    _reattachAll = true;
}

void PhysicsWorldImpl::RemoveBody(Rigidbody* rb) {
    BodyProxy* bp = rb->_proxy;
    if (!bp) return;
    RemoveBodyFromWorld(*bp);
    for (ColliderProxy* cp : bp->solids) {
        cp->body = nullptr;
        cp->carrier = nullptr;
        cp->childIndex = -1;
        MarkStale(*cp);
    }
    for (ColliderProxy* cp : bp->triggers) {
        RemoveStandalone(*cp);
        cp->body = nullptr;
        cp->carrier = nullptr;
        MarkStale(*cp);
    }
    BodyProxy* last = _bodies.back();
    _bodies[bp->slot] = last;
    last->slot = bp->slot;
    _bodies.pop_back();
    rb->_proxy = nullptr;
    FreeProxy(bp);
    if (auto it = _bodyObjects.find(rb->gameObject()); it != _bodyObjects.end()) {
        std::erase(it->second, rb);
        if (it->second.empty()) _bodyObjects.erase(it);
    }
    _reattachAll = true;
}

Rigidbody* PhysicsWorldImpl::FindBodyFor(Collider* c) const {
    for (GameObject* g = c->gameObject(); g; g = g->parentObject()) {
        auto it = _bodyObjects.find(g);
        if (it == _bodyObjects.end()) continue;
        if (it->second.size() == 1) return it->second[0];
        // Several bodies on one object: the first in component order, as everywhere else.
        for (auto& comp : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->_proxy) return rb;
    }
    return nullptr;
}

// ---- shapes ----------------------------------------------------------------------------------


WorldShape PhysicsWorldImpl::ReadShapeOf(const Collider* c) { return ReadShapeAs(c, c->transform(), ShapeTypeOf(c)); }

int PhysicsWorldImpl::ShapeTypeOf(const Collider* c) {
    if (dynamic_cast<const BoxCollider*>(c)) return static_cast<int>(ShapeKind::Box);
    if (dynamic_cast<const SphereCollider*>(c)) return static_cast<int>(ShapeKind::Sphere);
    if (dynamic_cast<const CapsuleCollider*>(c)) return static_cast<int>(ShapeKind::Capsule);
    return -1;
}

LocalShape PhysicsWorldImpl::ReadLocal(const Collider* c, int shapeType) {
    LocalShape l;
    if (shapeType == static_cast<int>(ShapeKind::Box)) {
        auto* box = static_cast<const BoxCollider*>(c);
        l.center = box->center();
        l.size = box->size();
    } else if (shapeType == static_cast<int>(ShapeKind::Sphere)) {
        auto* sph = static_cast<const SphereCollider*>(c);
        l.center = sph->center();
        l.radius = sph->radius();
    } else if (shapeType == static_cast<int>(ShapeKind::Capsule)) {
        auto* cap = static_cast<const CapsuleCollider*>(c);
        l.center = cap->center();
        l.radius = cap->radius();
        l.height = cap->height();
        l.direction = cap->direction();
    }
    return l;
}

WorldShape PhysicsWorldImpl::ReadShapeAs(const Collider* c, const Transform* t, int shapeType) {
    return WorldOf(ReadLocal(c, shapeType), t, shapeType);
}

WorldShape PhysicsWorldImpl::WorldOf(const LocalShape& l, const Transform* t, int shapeType) {
    Vector3 s = Abs(t->lossyScale());
    WorldShape w;
    w.rotation = t->rotation();
    auto is = [shapeType](ShapeKind k) { return shapeType == static_cast<int>(k); };
    if (is(ShapeKind::Box)) {
        w.kind = ShapeKind::Box;
        w.localCenter = l.center;
        w.center = t->TransformPoint(w.localCenter);
        w.halfExtents = Vector3::Max(Abs(Vector3::Scale(l.size, s)) * 0.5f, Vector3::one() * MIN_SIZE);
    } else if (is(ShapeKind::Sphere)) {
        w.kind = ShapeKind::Sphere;
        w.localCenter = l.center;
        w.center = t->TransformPoint(w.localCenter);
        w.radius = std::max(std::fabs(l.radius) * std::max({s.x, s.y, s.z}), MIN_SIZE);
    } else if (is(ShapeKind::Capsule)) {
        int a = l.direction;
        w.kind = ShapeKind::Capsule;
        w.localCenter = l.center;
        w.center = t->TransformPoint(w.localCenter);
        float side = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
        w.radius = std::max(std::fabs(l.radius) * side, MIN_SIZE);
        w.halfSegment = std::max(0.0f, std::fabs(l.height) * s[a] * 0.5f - w.radius);
        Vector3 axis{};
        axis[a] = 1;
        w.axis = w.rotation * axis;
    }
    return w;
}

namespace {
Vector3 ShapeParams(const LocalShape& l, const WorldShape& w) {
    switch (w.kind) {
        case ShapeKind::Box: return w.halfExtents;
        case ShapeKind::Sphere: return {w.radius, 0, 0};
        case ShapeKind::Capsule: return {w.radius, w.halfSegment, static_cast<float>(l.direction)};
    }
    return {};
}

std::shared_ptr<btCollisionShape> MakeShape(const WorldShape& w, Vector3 params) {
    switch (w.kind) {
        case ShapeKind::Box: return std::make_shared<btBoxShape>(Bt(w.halfExtents));
        case ShapeKind::Sphere: return std::make_shared<btSphereShape>(w.radius);
        case ShapeKind::Capsule: {
            float h = 2 * w.halfSegment;
            int axis = static_cast<int>(params.z);
            if (axis == 0) return std::make_shared<btCapsuleShapeX>(w.radius, h);
            if (axis == 2) return std::make_shared<btCapsuleShapeZ>(w.radius, h);
            return std::make_shared<btCapsuleShape>(w.radius, h);
        }
    }
    return nullptr;
}
}  // namespace

// A shape depends only on its kind and sizes, so colliders of one size share it: a board of
// like pieces then reads one shape in the narrowphase instead of one per piece.
std::shared_ptr<btCollisionShape> PhysicsWorldImpl::ShapeFor(const WorldShape& w, Vector3 params) {
    ShapeKey key{static_cast<uint32_t>(w.kind), Bits(params.x), Bits(params.y), Bits(params.z)};
    std::weak_ptr<btCollisionShape>& slot = _shapes[key];
    if (auto shape = slot.lock()) return shape;
    auto shape = MakeShape(w, params);
    slot = shape;
    if (_shapes.size() >= _shapesPurgeAt) {
        std::erase_if(_shapes, [](const auto& e) { return e.second.expired(); });
        _shapesPurgeAt = std::max<size_t>(64, 2 * _shapes.size());
    }
    return shape;
}

void PhysicsWorldImpl::AddStandalone(ColliderProxy& cp) {
    if (!cp.object) {
        cp.object = _objects.New();
        cp.object->setUserPointer(static_cast<PhysObject*>(&cp));
    }
    btCollisionObject& o = *cp.object;
    o.setCollisionShape(cp.shape.get());
    int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= cp.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (cp.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    _recheckPairs = true;
    o.setUserIndex(cp.body ? cp.body->tag : 0);
    o.setUserIndex2(cp.trigger ? TAG_TRIGGER : 0);
    o.setUserIndex3(cp.id);
    o.setFriction(FRICTION);
    // Plain objects never sleep-check or self-refresh; Sync moves them and their boxes.
    o.forceActivationState(ISLAND_SLEEPING);
    const WorldShape& w = ShapeNow(cp);
    o.setWorldTransform(btTransform(Bt(w.rotation), Bt(w.center)));
    cp.basisKnown = false;
    _world->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    cp.inWorld = true;
}

void PhysicsWorldImpl::FreeProxy(ColliderProxy* cp) {
    _objects.Delete(cp->object);
    _colliderProxies.Delete(cp);
}

void PhysicsWorldImpl::FreeProxy(BodyProxy* bp) {
    _rigidBodies.Delete(bp->body);
    _bodyProxies.Delete(bp);
}

void PhysicsWorldImpl::RemoveStandalone(ColliderProxy& cp) {
    if (cp.inWorld && cp.object) _world->removeCollisionObject(cp.object);
    cp.inWorld = false;
}

void PhysicsWorldImpl::Detach(ColliderProxy& cp) {
    RemoveStandalone(cp);
    if (BodyProxy* bp = cp.body) {
        std::erase(bp->solids, &cp);
        TagBody(*bp);
        std::erase(bp->triggers, &cp);
        bp->compoundDirty = true;
        // The compound still points at this collider's shape: take it out of the world first.
        if (cp.childIndex >= 0) RebuildCompound(*bp);
    }
    cp.body = nullptr;
    cp.carrier = nullptr;
    cp.childIndex = -1;
}

void PhysicsWorldImpl::Attach(ColliderProxy& cp, BodyProxy* bp) {
    cp.body = bp;
    GameObject* carrier = bp ? bp->rb->gameObject() : nullptr;
    cp.carrier = carrier != cp.collider->gameObject() ? carrier : nullptr;
    if (bp && !cp.trigger) {
        bp->solids.push_back(&cp);
        TagBody(*bp);
        bp->compoundDirty = true;
    } else {
        if (bp) bp->triggers.push_back(&cp);
        AddStandalone(cp);
    }
}

// ---- bodies ----------------------------------------------------------------------------------

btTransform PhysicsWorldImpl::BodyPose(const BodyProxy& bp) const {
    const Transform* t = bp.transform;
    Quaternion q = t->rotation();
    return btTransform(Bt(q), Bt(t->position() + q * bp.com));
}

btTransform PhysicsWorldImpl::BodyPose(const BodyProxy& bp, const btMatrix3x3& basis) const {
    const Transform* t = bp.transform;
    return btTransform(basis, Bt(t->position() + t->rotation() * bp.com));
}

void PhysicsWorldImpl::RebuildCompound(BodyProxy& bp) {
    bool wasIn = bp.inWorld;
    RemoveBodyFromWorld(bp);
    bp.compound = std::make_unique<btCompoundShape>();
    Transform* t = bp.rb->transform();
    // Centre of mass: the volume-weighted middle of the solid shapes.
    Vector3 com{};
    float total = 0;
    for (ColliderProxy* cp : bp.solids) {
        PoseInBody(cp->transform, t, cp->local.center, cp->localPosition, cp->localRotation);
        Vector3 mn, mx;
        ShapeNow(*cp).Aabb(mn, mx);
        Vector3 e = mx - mn;
        float v = std::max(e.x * e.y * e.z, 1e-9f);
        com += cp->localPosition * v;
        total += v;
    }
    bp.com = total > 0 ? com / total : Vector3{};
    for (size_t i = 0; i < bp.solids.size(); ++i) {
        ColliderProxy* cp = bp.solids[i];
        cp->childIndex = static_cast<int>(i);
        bp.compound->addChildShape(btTransform(Bt(cp->localRotation), Bt(cp->localPosition - bp.com)), cp->shape.get());
    }
    bp.compoundDirty = false;
    if (!bp.body) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, bp.compound.get());
        info.m_friction = FRICTION;
        bp.body = _rigidBodies.New(info);
        bp.body->setUserPointer(static_cast<PhysObject*>(&bp));
    }
    TagBody(bp);
    bp.body->setCollisionShape(bp.compound.get());
    bp.teleport = true;
    (void)wasIn;
    AddBodyToWorld(bp);
}

void PhysicsWorldImpl::TagBody(BodyProxy& bp) {
    if (!bp.body) return;
    _recheckPairs = true;
    bp.body->setUserIndex(bp.tag);
    const size_t solids = bp.solids.size();
    bp.body->setUserIndex2(TAG_BODY | (solids == 0 ? TAG_NO_SOLIDS : 0) | (solids > 1 ? TAG_SOLIDS : 0) |
                           (bp.rb->isKinematic() ? 0 : TAG_DYNAMIC));
    bp.body->setUserIndex3(solids == 1 ? bp.solids[0]->id : 0);
}

void PhysicsWorldImpl::ApplyMassProps(BodyProxy& bp) {
    Rigidbody* rb = bp.rb;
    btRigidBody& b = *bp.body;
    TagBody(bp);
    bp.kinematic = rb->isKinematic();
    bp.basisKnown = false;
    int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb->isKinematic()) {
        b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(0, btVector3(0, 0, 0));
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        b.setCollisionFlags(flags);
        float m = std::max(rb->mass(), 1e-6f);
        btVector3 inertia(m / 6, m / 6, m / 6);
        if (!bp.solids.empty()) bp.compound->calculateLocalInertia(m, inertia);
        b.setMassProps(m, inertia);
        float dt = Time::fixedDeltaTime() > 0 ? Time::fixedDeltaTime() : 0.02f;
        // Damping per second that matches v / (1 + drag * dt) per step.
        auto damping = [dt](float drag) {
            return std::clamp(1.0f - std::pow(1.0f / (1.0f + std::max(drag, 0.0f) * dt), 1.0f / dt), 0.0f, 1.0f);
        };
        b.setDamping(damping(rb->drag()), damping(rb->angularDrag()));
        // Fast bumps must not pass through thin ground.
        btVector3 mn, mx;
        bp.compound->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 e = (mx - mn) * 0.5f;
        float minHalf = std::max(std::min({e.x(), e.y(), e.z()}), 0.01f);
        b.setCcdMotionThreshold(minHalf);
        b.setCcdSweptSphereRadius(minHalf * 0.8f);
    }
    b.forceActivationState(DISABLE_DEACTIVATION);
    if (rb->useGravity())
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(rb->useGravity() ? Bt(_gravity) : btVector3(0, 0, 0));
    b.updateInertiaTensor();
}

void PhysicsWorldImpl::AddBodyToWorld(BodyProxy& bp) {
    if (bp.inWorld || !bp.body) return;
    ApplyMassProps(bp);
    btTransform pose = BodyPose(bp);
    bp.body->setWorldTransform(pose);
    bp.body->setInterpolationWorldTransform(pose);
    bp.basisKnown = false;
    bp.stamp = bp.rb->transform()->changeStamp();
    bp.teleport = false;
    _world->addRigidBody(bp.body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    bp.inWorld = true;
}

void PhysicsWorldImpl::RemoveBodyFromWorld(BodyProxy& bp) {
    if (bp.inWorld) _world->removeRigidBody(bp.body);
    bp.inWorld = false;
}

void PhysicsWorldImpl::KinematicChanged(Rigidbody* rb) {
    BodyProxy* bp = rb->_proxy;
    if (!bp) return;
    Sync();
    if (!bp->body) return;
    RemoveBodyFromWorld(*bp);
    AddBodyToWorld(*bp);
    bp->body->setLinearVelocity(btVector3(0, 0, 0));
    bp->body->setAngularVelocity(btVector3(0, 0, 0));
}

void PhysicsWorldImpl::MassPropsChanged(Rigidbody* rb) {
    if (BodyProxy* bp = rb->_proxy; bp && bp->body && bp->inWorld) ApplyMassProps(*bp);
}

// ---- sync and step ---------------------------------------------------------------------------

void PhysicsWorldImpl::Sync() {
    bool reattach = _reattachAll;
    _reattachAll = false;
    _epoch = Transform::hierarchyEpoch();
    // Only colliders whose transform changed since the last sync (or that are stale) can need
    // work; they are taken in slot order, as a walk over all of them would.
    // (An entry may outlive its transform: a freed or reused watch only marks colliders that
    // are then synced where they already are.)
    for (uint32_t w : _moved.entries) {
        const WatchHead& h = _watchHeads[w];
        if (h.first) Mark(*h.first);
        if (h.more)
            for (ColliderProxy* cp : _watches[w].more) Mark(*cp);
    }
    _moved.NextRound();
    if (reattach) {
        std::fill(_marked.begin(), _marked.end(), 0);
        for (ColliderProxy* cp : _colliders) SyncCollider(*cp, true);
    } else {
        for (size_t w = 0; w < _marked.size(); ++w)
            while (uint64_t bits = _marked[w]) {
                _marked[w] = bits & (bits - 1);
                SyncCollider(*_colliders[w * 64 + static_cast<size_t>(std::countr_zero(bits))], false);
            }
    }

    SyncBodies();
}

void PhysicsWorldImpl::SyncCollider(ColliderProxy& cp, bool reattach) {
    // Only moved or stale colliders come here (or all of them, to reattach). A move that kept the
    // scale, of a collider whose settings and body are as they were, needs only the new pose in
    // Bullet; its query shape is worked out when a query reaches it. (A full read always leaves
    // a shape.)
    if (!cp.stale && !reattach && cp.foundEpoch == _epoch) {
        const Vector3 scale = cp.transform->lossyScale();
        if (Bits(scale.x) == Bits(cp.scale.x) && Bits(scale.y) == Bits(cp.scale.y) && Bits(scale.z) == Bits(cp.scale.z)) {
            cp.worldStale = true;
            if (cp.inWorld) {
                const Transform* t = cp.transform;
                const btVector3 at = Bt(t->TransformPoint(cp.local.center));
                const auto turn = static_cast<uint32_t>(t->turnStamp());
                // Not turned since: the basis built then is what building it again would give.
                if (cp.basisKnown && turn == cp.turn) {
                    cp.object->setWorldTransform(btTransform(cp.object->getWorldTransform().getBasis(), at));
                } else {
                    cp.object->setWorldTransform(btTransform(Bt(t->rotation()), at));
                    cp.basisKnown = true;
                    cp.turn = turn;
                }
                _world->updateSingleAabb(cp.object);
            } else if (cp.body && cp.childIndex >= 0 && !cp.body->compoundDirty && cp.transform != cp.body->transform) {
                // (A solid on the body's own transform keeps its pose in the body while its
                // scale holds, as it just did.)
                CheckPoseInBody(cp);
            }
            return;
        }
    }
    Collider* c = cp.collider;
    // Every edit of a collider marks it stale, so a move alone needs nothing from the component.
    const bool full = cp.stale || reattach;
    if (full) cp.local = ReadLocal(c, cp.shapeType);
    cp.world = WorldOf(cp.local, cp.transform, cp.shapeType);
    cp.worldStale = false;
    cp.scale = cp.transform->lossyScale();
    // Which body a collider belongs to changes only with the hierarchy or with the bodies
    // (those come here with `reattach`).
    if (reattach || cp.foundEpoch != _epoch) {
        Rigidbody* rb = FindBodyFor(c);
        cp.foundBody = rb ? rb->_proxy : nullptr;
        cp.foundEpoch = _epoch;
    }
    BodyProxy* bp = cp.foundBody;
    Vector3 params = ShapeParams(cp.local, cp.world);
    bool shapeChanged = !cp.shape || !SameSize(params, cp.shapeParams);
    bool roleChanged = cp.stale || bp != cp.body || (full && c->isTrigger() != cp.trigger);
    cp.stale = false;
    if (shapeChanged || roleChanged) {
        Detach(cp);
        if (shapeChanged) {
            cp.shape = ShapeFor(cp.world, params);
            cp.shapeParams = params;
        }
        cp.trigger = c->isTrigger();
        Attach(cp, bp);
    } else if (cp.inWorld) {
        cp.object->setWorldTransform(btTransform(Bt(cp.world.rotation), Bt(cp.world.center)));
        cp.basisKnown = false;
        _world->updateSingleAabb(cp.object);
    } else if (cp.body && cp.childIndex >= 0 && !cp.body->compoundDirty) {
        CheckPoseInBody(cp);
    }
}

// A solid that moved within its body (not only with it) changes the compound.
void PhysicsWorldImpl::CheckPoseInBody(ColliderProxy& cp) {
    BodyProxy& b = *cp.body;
    Vector3 lp;
    Quaternion lr;
    PoseInBody(cp.transform, b.transform, cp.local.center, lp, lr);
    if (!Near(lp, cp.localPosition) || !Near(lr, cp.localRotation)) b.compoundDirty = true;
}

const WorldShape& PhysicsWorldImpl::ShapeNow(ColliderProxy& cp) {
    if (cp.worldStale) {
        cp.world = WorldOf(cp.local, cp.transform, cp.shapeType);
        cp.worldStale = false;
    }
    return cp.world;
}

void PhysicsWorldImpl::SyncBodies() {
    for (BodyProxy* bpp : _bodies) {
        BodyProxy& bp = *bpp;
        if (bp.compoundDirty || !bp.body) RebuildCompound(bp);
        uint64_t stamp = bp.transform->changeStamp();
        if (stamp == bp.stamp) continue;
        bp.stamp = stamp;
        // Bullet never turns a kinematic body itself, so while its transform has not turned the
        // basis built last time stands (the same floats as building it again).
        const auto turn = static_cast<uint32_t>(bp.transform->turnStamp());
        const bool sameBasis = bp.kinematic && bp.basisKnown && turn == bp.turn;
        btTransform pose = sameBasis ? BodyPose(bp, bp.body->getWorldTransform().getBasis()) : BodyPose(bp);
        bp.basisKnown = bp.kinematic;
        bp.turn = turn;
        bp.body->setWorldTransform(pose);
        // Kinematic bodies keep their last step's pose as the start of this one, so Bullet
        // derives the velocity that pushes dynamic bodies; a dynamic body moved by hand jumps.
        if (!bp.kinematic) bp.body->setInterpolationWorldTransform(pose);
        if (bp.inWorld) _world->updateSingleAabb(bp.body);
    }
}

void PhysicsWorldImpl::Step(float dt) {
    Sync();
    if (dt > 0) {
        auto& dispatcher = static_cast<Dispatcher&>(*_dispatcher);
        dispatcher.BeginStep(RecheckPairs());
        _world->stepSimulation(dt, 0);
        dispatcher.EndStep();
        // Once a step has asked every pair and found all wanted, the cache holds only pairs
        // the filter let in under today's rules.
        _recheckPairs = _unwantedSeen;
        _unwantedSeen = false;
    }
    for (BodyProxy* bp : _bodies) {
        if (!bp->inWorld || bp->kinematic) continue;
        const btTransform& tr = bp->body->getWorldTransform();
        Quaternion q = Hf(tr.getRotation());
        Transform* t = bp->rb->transform();
        t->SetPositionAndRotation(Hf(tr.getOrigin()) - q * bp->com, q);
        bp->stamp = t->changeStamp();
    }
    CollectPairs();
}

// Compound solids take the layer of their rigidbody's object for the collision matrix.
int PhysicsWorldImpl::LayerOf(const btCollisionObject* o) const {
    PhysObject* p = Owner(o);
    if (p->kind == PhysObject::Kind::Body) return static_cast<BodyProxy*>(p)->rb->gameObject()->layer();
    return static_cast<ColliderProxy*>(p)->collider->gameObject()->layer();
}

bool PhysicsWorldImpl::LayersIgnoredFor(const btCollisionObject* a, const btCollisionObject* b) const {
    return LayersIgnored(LayerOf(a), LayerOf(b));
}

// A body stands for its solids: the only one, or the one the contact's child index names.
ColliderProxy* PhysicsWorldImpl::ColliderOf(const btCollisionObject* o, int childIndex) {
    PhysObject* p = Owner(o);
    if (p->kind == PhysObject::Kind::Collider) return static_cast<ColliderProxy*>(p);
    auto* bp = static_cast<BodyProxy*>(p);
    if (bp->solids.size() == 1) return bp->solids[0];
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= bp->solids.size()) return nullptr;
    return bp->solids[static_cast<size_t>(childIndex)];
}

int PhysicsWorldImpl::ColliderIdOf(const btCollisionObject* o, int childIndex) {
    if (!(o->getUserIndex2() & TAG_SOLIDS)) return o->getUserIndex3();
    ColliderProxy* cp = ColliderOf(o, childIndex);
    return cp ? cp->id : 0;
}

namespace {
// The compound child indices of the manifold's first penetrating point; false if none.
bool FirstPenetration(const btPersistentManifold* m, int& index0, int& index1) {
    const int points = m->getNumContacts();
    for (int k = 0; k < points; ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        if (pt.getDistance() < 0) {
            index0 = pt.m_index0;
            index1 = pt.m_index1;
            return true;
        }
    }
    return false;
}
}  // namespace

// Only new pairs look at their colliders: the manifold is read again for them.
TriggerPair PhysicsWorldImpl::NewPair(uint64_t key, int manifold) const {
    const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(manifold);
    int index0 = -1, index1 = -1;
    FirstPenetration(m, index0, index1);
    ColliderProxy* a = ColliderOf(m->getBody0(), index0);
    ColliderProxy* b = ColliderOf(m->getBody1(), index1);
    if (a->id > b->id) std::swap(a, b);  // older collider's side first
    return {key, a->collider, b->collider, true, false};
}

void PhysicsWorldImpl::CollectPairs() {
    // Read from the Bullet objects alone (flags and ids beside the user pointer); proxies are
    // looked at only for pairs that are new this step.
    _touching.clear();
    const int n = _dispatcher->getNumManifolds();
    btPersistentManifold* const* manifolds = n > 0 ? _dispatcher->getInternalManifoldPointer() : nullptr;
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = manifolds[i];
        // The manifold's own points first: most pairs near each other do not touch.
        int idx0, idx1;
        if (!FirstPenetration(m, idx0, idx1)) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!((o0->getUserIndex2() | o1->getUserIndex2()) & TAG_TRIGGER)) continue;
        // Every manifold here is wanted under today's rules: pairs enter the cache through the
        // filter, and a step that may follow a change of rules clears the manifolds of pairs
        // no longer wanted (NearCallback), so those have no points.
        int id0 = ColliderIdOf(o0, idx0), id1 = ColliderIdOf(o1, idx1);
        if (!id0 || !id1) continue;
        _touching.push_back({PairKey(id0, id1), i});
    }
    // Sorted as small key and index pairs; the contacts are looked at only for new pairs.
    std::sort(_touching.begin(), _touching.end(), [](const TouchKey& x, const TouchKey& y) { return x.key < y.key; });

    // Merge with the last step: gone pairs exit, new ones enter.
    _merged.clear();
    _exits.clear();
    size_t i = 0, j = 0;
    const std::vector<TouchKey>& now = _touching;
    while (i < _pairs.size() || j < now.size()) {
        if (j == now.size() || (i < _pairs.size() && _pairs[i].key < now[j].key)) {
            if (_pairs[i].alive && _pairs[i].announced) _exits.push_back(_pairs[i]);
            ++i;
        } else if (i == _pairs.size() || now[j].key < _pairs[i].key) {
            _merged.push_back(NewPair(now[j].key, now[j].manifold));
            for (uint64_t key = now[j].key; j < now.size() && now[j].key == key;) ++j;
        } else {
            // Ids are never reused, so a live pair with this key names the same two colliders.
            _merged.push_back(_pairs[i].alive ? _pairs[i] : NewPair(now[j].key, now[j].manifold));
            for (uint64_t key = now[j].key; j < now.size() && now[j].key == key;) ++j;
            ++i;
        }
    }
    std::swap(_pairs, _merged);

    for (size_t k = 0; k < _exits.size(); ++k) {
        Deliver(_exits[k].a, _exits[k].b, false);
        Deliver(_exits[k].b, _exits[k].a, false);
    }
    // Callbacks may end pairs (disable, deactivate) but never add or move them.
    for (size_t k = 0; k < _pairs.size(); ++k) {
        if (_pairs[k].announced || !_pairs[k].alive) continue;
        _pairs[k].announced = true;
        Collider* a = _pairs[k].a;
        Collider* b = _pairs[k].b;
        Deliver(a, b, true);
        if (_pairs[k].alive) Deliver(b, a, true);
    }
}

void PhysicsWorldImpl::Deliver(Collider* self, Collider* other, bool enter) {
    GameObject* targets[2] = {self->gameObject(), nullptr};
    if (ColliderProxy* cp = self->_proxy)
        targets[1] = cp->carrier;
    else
        if (Rigidbody* rb = FindBodyFor(self); rb && rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
    for (GameObject* go : targets) {
        if (!go || go->IsDestroying() || !go->HasTriggerCallbacks()) continue;
        const auto& comps = go->components();
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (c == go->transform() || c->IsDestroying()) continue;
            try {
                if (enter)
                    c->OnTriggerEnter(other);
                else
                    c->OnTriggerExit(other);
            } catch (const std::exception& e) {
                Log::Exception(fmt::format("{}: {}", enter ? "OnTriggerEnter" : "OnTriggerExit", e.what()));
            } catch (...) {
                Log::Exception(enter ? "OnTriggerEnter: unknown exception" : "OnTriggerExit: unknown exception");
            }
        }
    }
}

size_t PhysicsWorldImpl::pairCount() const {
    size_t n = 0;
    for (auto& p : _pairs) n += p.alive ? 1 : 0;
    return n;
}

// ---- queries ---------------------------------------------------------------------------------

namespace {

// A broadphase entry is a lone collider or a body; a body stands for its solid colliders.
template <class F>
void VisitColliders(const btBroadphaseProxy* proxy, F&& visit) {
    PhysObject* p = Owner(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (p->kind == PhysObject::Kind::Collider)
        visit(*static_cast<ColliderProxy*>(p));
    else
        for (ColliderProxy* cp : static_cast<BodyProxy*>(p)->solids) visit(*cp);
}

struct RayWalk final : btBroadphaseRayCallback {
    Vector3 origin, dir;
    float maxDistance;
    LayerMask mask;
    std::vector<RaycastHit>* out;

    void Test(ColliderProxy& cp) {
        if (!(mask & Layers::Bit(cp.collider->gameObject()->layer()))) return;
        float t;
        Vector3 n;
        if (PhysicsWorldImpl::ShapeNow(cp).Ray(origin, dir, maxDistance, t, n)) out->push_back({cp.collider, origin + dir * t, n, t});
    }
    bool process(const btBroadphaseProxy* proxy) override {
        VisitColliders(proxy, [this](ColliderProxy& cp) { Test(cp); });
        return true;
    }
};

struct SphereWalk final : btBroadphaseAabbCallback {
    Vector3 center;
    float radius;
    LayerMask mask;
    std::vector<Collider*>* out;

    void Test(ColliderProxy& cp) {
        if ((mask & Layers::Bit(cp.collider->gameObject()->layer())) && PhysicsWorldImpl::ShapeNow(cp).OverlapsSphere(center, radius))
            out->push_back(cp.collider);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        VisitColliders(proxy, [this](ColliderProxy& cp) { Test(cp); });
        return true;
    }
};

}  // namespace

void PhysicsWorldImpl::RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, LayerMask mask, std::vector<RaycastHit>& out) {
    out.clear();
    dir = dir.normalized();
    if (dir == Vector3::zero() || !(maxDistance >= 0)) return;
    Sync();
    float reach = std::min(maxDistance, RAY_FAR);
    RayWalk walk;
    walk.origin = origin;
    walk.dir = dir;
    walk.maxDistance = maxDistance;
    walk.mask = mask;
    walk.out = &out;
    for (int i = 0; i < 3; ++i) {
        walk.m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
        walk.m_signs[i] = walk.m_rayDirectionInverse[i] < 0.0f;
    }
    walk.m_lambda_max = reach;
    _broadphase->rayTest(Bt(origin), Bt(origin + dir * reach), walk);
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

void PhysicsWorldImpl::OverlapSphere(Vector3 c, float r, LayerMask mask, std::vector<Collider*>& out) {
    out.clear();
    Sync();
    SphereWalk walk;
    walk.center = c;
    walk.radius = r;
    walk.mask = mask;
    walk.out = &out;
    _broadphase->aabbTest(Bt(c - Vector3::one() * r), Bt(c + Vector3::one() * r), walk);
}

// ---- settings --------------------------------------------------------------------------------

void PhysicsWorldImpl::SetGravity(Vector3 g) {
    _gravity = g;
    _world->setGravity(Bt(g));
}

void PhysicsWorldImpl::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= Layers::COUNT || b < 0 || b >= Layers::COUNT) {
        Log::Errorf("IgnoreLayerCollision: layers must lie in 0..31, got {} and {}", a, b);
        return;
    }
    if (ignore) {
        _ignore[a] |= 1u << b;
        _ignore[b] |= 1u << a;
    } else {
        _ignore[a] &= ~(1u << b);
        _ignore[b] &= ~(1u << a);
    }
    _anyIgnored = false;
    for (uint32_t m : _ignore) _anyIgnored = _anyIgnored || m != 0;
    LayerRulesChanged();
    _recheckPairs = true;
}

void PhysicsWorldImpl::LayerRulesChanged() {
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_anyIgnored ? _layerFilter.get() : _filter.get());
    static_cast<Dispatcher&>(*_dispatcher).SetLayered(_anyIgnored);
}

bool PhysicsWorldImpl::LayersIgnored(int a, int b) const {
    if (a < 0 || a >= Layers::COUNT || b < 0 || b >= Layers::COUNT) return false;
    return (_ignore[a] >> b) & 1u;
}

void PhysicsWorldImpl::TraceColliders() {
    Sync();
    nlohmann::json list = nlohmann::json::array();
    for (ColliderProxy* cp : _colliders) {
        Collider* c = cp->collider;
        GameObject* go = c->gameObject();
        const WorldShape& w = ShapeNow(*cp);
        const char* type = w.kind == ShapeKind::Box ? "BoxCollider" : w.kind == ShapeKind::Sphere ? "SphereCollider" : "CapsuleCollider";
        std::string body = !cp->body ? "static" : cp->body->rb->isKinematic() ? "kinematic" : "dynamic";
        Vector3 mn, mx;
        w.Aabb(mn, mx);
        std::string layerName = Layers::LayerToName(go->layer());
        list.push_back({{"object", PathOf(go)}, {"type", type}, {"layer", go->layer()}, {"layerName", layerName},
                        {"trigger", cp->trigger}, {"body", body},
                        {"min", {mn.x, mn.y, mn.z}}, {"max", {mx.x, mx.y, mx.z}}});
        Log::Infof("collider {} {} layer {} \"{}\"{} {}", PathOf(go), type, go->layer(), layerName,
                   cp->trigger ? " trigger" : "", body);
    }
    Trace::Event("PhysicsColliders", {{"count", list.size()}, {"colliders", std::move(list)}});
}

}  // namespace engine::detail
