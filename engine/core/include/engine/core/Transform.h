#pragma once
// Transform: local pose relative to the parent, world pose derived and cached.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/math/Matrix4x4.h"

namespace engine {

// A transform that observes moves (the physics scene) gathers them here: each watched transform's
// first change in a round appends its index; the observer reads the entries and starts a new round.
struct MoveList {
    std::vector<uint32_t> entries;
    uint64_t round = 1;
    void NextRound() {
        entries.clear();
        ++round;
    }
};

// Cache-line aligned so that a move's work touches a known set of lines: the links, stamp and
// move watch share one, the local pose the next, the world matrix the one after.
class alignas(64) Transform final : public Component {
public:
    Transform() = default;

    Transform* parent() const { return _parent; }
    const std::vector<Transform*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    // Room for `count` children, for a parent that is about to get many one by one.
    void ReserveChildren(int count);
    Transform* GetChild(int i) const { return _children.at(static_cast<size_t>(i)); }
    Transform* root() const;
    // Finds a descendant by a '/'-separated path of names.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // worldPositionStays keeps the world pose (the local pose changes to match).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform* ancestor) const;

    Vector3 localPosition() const { return _localPosition; }
    Quaternion localRotation() const { return _localRotation; }
    Vector3 localScale() const { return _localScale; }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    // Always inline: the physics sync reads these for every moved collider, and a call to a
    // shared library's copy of them goes through its PLT.
    [[gnu::always_inline]] Vector3 position() const { return localToWorldMatrix().GetPosition(); }
    [[gnu::always_inline]] Quaternion rotation() const {
        Quaternion q = _localRotation;
        for (const Transform* p = _parent; p; p = p->_parent) q = p->_localRotation * q;
        return q;
    }
    [[gnu::always_inline]] Vector3 lossyScale() const {
        Vector3 s = _localScale;
        for (const Transform* p = _parent; p; p = p->_parent) s = Vector3::Scale(p->_localScale, s);
        return s;
    }
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    [[gnu::always_inline]] const Matrix4x4& localToWorldMatrix() const { return _dirty ? UpdateWorld() : _world; }
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    [[gnu::always_inline]] Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    void Translate(Vector3 d) { SetPosition(position() + d); }
    void Rotate(Vector3 eulerDeg) { SetLocalRotation(_localRotation * Quaternion::Euler(eulerDeg)); }
    void LookAt(Vector3 target, Vector3 up = Vector3::up());

    // Grows whenever this transform's world pose may have changed (own change or an ancestor's);
    // compare against a stored value to see whether to re-read the pose.
    uint64_t changeStamp() const { return _stamp; }
    // Grows whenever this transform's world rotation may have changed (its own local rotation, an
    // ancestor's, or its parent); a move or a resize leaves it. Never 0.
    uint64_t turnStamp() const { return _turnStamp; }

    // One observer (the physics scene) may hear of changes instead of polling every transform:
    // the first change in each round of `list` appends `index` to it. nullptr stops it.
    void WatchMoves(MoveList* list, uint32_t index) {
        _moves = list;
        _moveIndex = index;
        _movesRound = 0;
    }
    const MoveList* movesList() const { return _moves; }
    uint32_t movesIndex() const { return _moveIndex; }
    // Grows whenever any transform in the process gains, loses or changes its parent.
    static uint64_t hierarchyEpoch();

private:
    friend class GameObject;
    friend class Scene;
    // `turned`: the world rotation may have changed too.
    void MarkDirty(bool turned);
    void DetachFromParent();
    const Matrix4x4& UpdateWorld() const;

    // What a move writes first (MarkDirty down the tree).
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    uint64_t _stamp = 0;
    MoveList* _moves = nullptr;
    uint64_t _movesRound = 0;  // the round of _moves this transform was last appended in
    uint32_t _moveIndex = 0;
    mutable bool _dirty = true;
    // The local pose, then the world matrix, each on a line of its own.
    alignas(64) Vector3 _localPosition{};
    Quaternion _localRotation{};
    Vector3 _localScale{1, 1, 1};
    uint64_t _turnStamp = 1;  // beside the local rotation: a sync that reads one reads the other
    alignas(64) mutable Matrix4x4 _world;
};

}  // namespace engine
