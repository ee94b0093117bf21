#pragma once
// Transform: local pose relative to the parent, world pose derived and cached.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/math/Matrix4x4.h"

namespace engine {

class Transform final : public Component {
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

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    void Translate(Vector3 d) { SetPosition(position() + d); }
    void Rotate(Vector3 eulerDeg) { SetLocalRotation(_localRotation * Quaternion::Euler(eulerDeg)); }
    void LookAt(Vector3 target, Vector3 up = Vector3::up());

    // Grows whenever this transform's world pose may have changed (own change or an ancestor's);
    // compare against a stored value to see whether to re-read the pose.
    uint64_t changeStamp() const { return _stamp; }

    // One observer (the physics scene) may hear of changes instead of polling every transform:
    // the first change after WatchMoves or TakeMove appends `index` to `list`. nullptr stops it.
    void WatchMoves(std::vector<uint32_t>* list, uint32_t index) {
        _moves = list;
        _moveIndex = index;
        _moveQueued = false;
    }
    const std::vector<uint32_t>* movesList() const { return _moves; }
    uint32_t movesIndex() const { return _moveIndex; }
    void TakeMove() { _moveQueued = false; }
    // Grows whenever any transform in the process gains, loses or changes its parent.
    static uint64_t hierarchyEpoch();

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    void DetachFromParent();

    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition{};
    Quaternion _localRotation{};
    Vector3 _localScale{1, 1, 1};
    mutable Matrix4x4 _world;
    mutable bool _dirty = true;
    uint64_t _stamp = 0;
    std::vector<uint32_t>* _moves = nullptr;
    uint32_t _moveIndex = 0;
    bool _moveQueued = false;
};

}  // namespace engine
