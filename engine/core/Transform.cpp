/*
 * Implements the transform hierarchy: parent and child links, local pose, and a world matrix
 * computed on demand. Setters store local values and call MarkDirty, which flags the whole
 * subtree; UpdateWorld later rebuilds a matrix from the parent's and clears the flag. Child links
 * are kept twice, as transforms in _children and as game objects in _childObjects, and both must
 * stay in the same order. A transform without a parent is listed among its scene's roots instead.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Counts every change of a parent link in the process, so caches of "what is above this
// transform" can tell when to look again.
std::atomic<uint64_t> g_hierarchyEpoch{1};
}  // namespace

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->_parent) t = t->_parent;
    return const_cast<Transform*>(t);
}

// Follows a path such as "arm/hand" one level of direct children at a time. The first child with a
// matching name is taken and there is no backtracking: with two children named "arm", only the
// first is searched for "hand". Returns null as soon as a part is not found.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->_children)
            if (c->gameObject()->name() == part) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (_parent) {
        auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
        return static_cast<int>(it - _parent->_children.begin());
    }
    auto& roots = gameObject()->scene()->rootObjects();
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (_parent) {
        auto& v = _parent->_children;
        std::erase(v, this);
        // Clamped after removal, so the index counts positions among the other siblings. In [A, B,
        // C], moving A to 1 gives [B, A, C], and moving it to 5 is cut to 2 and puts it last.
        index = std::clamp(index, 0, static_cast<int>(v.size()));
        v.insert(v.begin() + index, this);
        auto& g = _parent->gameObject()->_childObjects;
        std::erase(g, gameObject());
        g.insert(g.begin() + index, gameObject());
    } else {
        Scene* s = gameObject()->scene();
        s->RemoveRoot(gameObject());
        s->AddRoot(gameObject(), index);
    }
}

// A transform counts as a child of itself, which is how SetParent also rejects parenting something
// to itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

// Leaves the transform neither a child nor a root, so the caller must link it somewhere. World
// matrices are not marked dirty here either; SetParent does that once the new link is in place.
void Transform::DetachFromParent() {
    if (!_parent) return;
    std::erase(_parent->_children, this);
    std::erase(_parent->gameObject()->_childObjects, gameObject());
    _parent = nullptr;
    // Relaxed order is enough for a plain change counter that publishes no other data.
    g_hierarchyEpoch.fetch_add(1, std::memory_order_relaxed);
}

uint64_t Transform::hierarchyEpoch() { return g_hierarchyEpoch.load(std::memory_order_relaxed); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // The world pose has to be read before any link changes, because afterwards it would be worked
    // out from the new parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    GameObject* go = gameObject();
    Scene* oldScene = go->scene();
    if (_parent)
        DetachFromParent();
    else
        oldScene->RemoveRoot(go);
    Scene* newScene = parent ? parent->gameObject()->scene() : oldScene;
    // Ownership follows the parent: the whole subtree moves to the parent's scene. Root lists are
    // not touched by TakeTree, hence the RemoveRoot above and the AddRoot below.
    if (newScene != oldScene) newScene->TakeTree(go);
    _parent = parent;
    g_hierarchyEpoch.fetch_add(1, std::memory_order_relaxed);
    if (parent) {
        parent->_children.push_back(this);
        parent->gameObject()->_childObjects.push_back(go);
    } else {
        newScene->AddRoot(go);
    }
    // Solves for the local pose that gives the saved world pose under the new parent. Without
    // this, the local values stay and the object shifts with its parent.
    if (worldPositionStays) {
        Quaternion pr = parent ? parent->rotation() : Quaternion::identity();
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        _localRotation = (Quaternion::Inverse(pr) * wr).normalized();
        _localPosition = parent ? parent->InverseTransformPoint(wp) : wp;
        // Divides out the parent's scale: a world scale of 2 under a parent of 4 becomes 0.5
        // locally. A parent scale near zero can't be divided out, so the world value is kept.
        auto safe = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
        _localScale = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
    }
    MarkDirty(true);
    // The object may now sit under an inactive parent or have left one, so its effective active
    // state is worked out again. A root has nothing above it and counts as having an active
    // parent.
    go->UpdateActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy() : true);
}

void Transform::ReserveChildren(int count) {
    if (count <= 0) return;
    // The count is the total capacity wanted, not an addition to the present children.
    _children.reserve(static_cast<size_t>(count));
    gameObject()->_childObjects.reserve(static_cast<size_t>(count));
}

// The walk doesn't stop at transforms that are already dirty, because the stamps must advance on
// every change. _stamp counts all changes; _turnStamp counts just those flagged as turned, such as
// a new rotation or parent.
void Transform::MarkDirty(bool turned) {
    _dirty = true;
    ++_stamp;
    if (turned) ++_turnStamp;
    // Adds this transform to the move list at most once per round, however often it changes; the
    // round number stored here marks it as listed.
    if (_moves && _movesRound != _moves->round) {
        _movesRound = _moves->round;
        _moves->entries.push_back(_moveIndex);
    }
    for (Transform* c : _children) c->MarkDirty(turned);
}

void Transform::SetLocalPosition(Vector3 p) { _localPosition = p; MarkDirty(false); }
void Transform::SetLocalRotation(Quaternion q) { _localRotation = q.normalized(); MarkDirty(true); }
void Transform::SetLocalScale(Vector3 s) { _localScale = s; MarkDirty(false); }

namespace {
uint32_t Bits(float f) {
    uint32_t u;
    // Copying the bytes is the defined way to read a float's bits; a pointer cast would break the
    // aliasing rules.
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Position ±0, rotation (±0, ±0, ±0, 1), scale 1: TRS of it is the identity up to signs of zeros.
bool IsIdentityPose(Vector3 p, Quaternion q, Vector3 s) {
    constexpr uint32_t ONE = 0x3f800000u;
    // Masking the sign bit lets -0 pass as zero, and the combined value is zero only if all six
    // numbers are. The bit comparison is exact, so a nearly identical pose takes the full product.
    const uint32_t zeros = (Bits(p.x) | Bits(p.y) | Bits(p.z) | Bits(q.x) | Bits(q.y) | Bits(q.z)) & 0x7fffffffu;
    return zeros == 0 && Bits(q.w) == ONE && Bits(s.x) == ONE && Bits(s.y) == ONE && Bits(s.z) == ONE;
}

// Whether no entry is infinite or NaN (an all-ones exponent carries into the top bit).
bool AllFinite(const Matrix4x4& m) {
    uint32_t carry = 0;
    // The largest finite exponent, 0x7f000000, sums to 0x7f800000 and leaves the top bit clear.
    // Infinity and NaN have 0x7f800000, which sums to 0x80000000 and sets it. Collecting the sums
    // with OR avoids a branch per entry.
    for (float v : m.m) carry |= (Bits(v) & 0x7f800000u) + 0x00800000u;
    return (carry & 0x80000000u) == 0;
}


// Out of line, so the common cases below stay short.
[[gnu::noinline]] Matrix4x4 ParentTimesLocal(const Matrix4x4& parent, Vector3 p, Quaternion q, Vector3 s) {
    return parent * Matrix4x4::TRS(p, q, s);
}
}  // namespace

// Combines the parent's world matrix with the local pose; a root has only its local pose. The
// result is cached in _world until the next MarkDirty.
const Matrix4x4& Transform::UpdateWorld() const {
    if (!_parent) {
        _world = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    } else {
        const Matrix4x4& parent = _parent->localToWorldMatrix();
        // A child at rest on its parent (a trigger, a marker) takes the parent's matrix as the full
        // product would give it: times the identity, each finite entry stays as it is, except that
        // -0 becomes +0 (the sum starts at +0). Entries that are not finite take the product.
        if (IsIdentityPose(_localPosition, _localRotation, _localScale) && AllFinite(parent)) {
            for (int i = 0; i < 16; ++i) _world.m[i] = parent.m[i] + 0.0f;
        } else {
            _world = ParentTimesLocal(parent, _localPosition, _localRotation, _localScale);
        }
    }
    _dirty = false;
    return _world;
}

void Transform::SetPosition(Vector3 p) {
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    MarkDirty(false);
}

void Transform::SetRotation(Quaternion q) {
    // Removes the parent's rotation from the wanted world rotation. Normalising keeps rounding
    // errors from building up over repeated calls.
    _localRotation = _parent ? (Quaternion::Inverse(_parent->rotation()) * q).normalized() : q.normalized();
    MarkDirty(true);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    // Both from the parent as it stands, then one walk down the children.
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    _localRotation = _parent ? (Quaternion::Inverse(_parent->rotation()) * q).normalized() : q.normalized();
    MarkDirty(true);
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 d = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, up));
}

}  // namespace engine
