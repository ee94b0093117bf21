#pragma once
// Component: behaviour attached to a GameObject. The engine calls the virtuals below in the
// order Awake -> OnEnable -> Start -> (Update, LateUpdate per frame) -> OnDisable -> OnDestroy.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeId.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct TypeInfo;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool on);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // The registered type of this component, or nullptr for unregistered types.
    const TypeInfo* typeInfo() const { return _typeInfo; }
    // The id of this component's own class (see TypeId.h).
    detail::TypeRecord& typeRecord() const {
        if (!_type) _type = &detail::TypeOfObject(*this);
        return *_type;
    }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}

private:
    friend class GameObject;
    friend class Runtime;
    friend class Scene;
    friend struct TypeInfo;
    friend class Object;
    GameObject* _gameObject = nullptr;
    const TypeInfo* _typeInfo = nullptr;
    mutable detail::TypeRecord* _type = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable delivered and OnDisable not yet
    int _liveIndex = -1;          // slot in the runtime's per-frame list
};

namespace detail {
// `c` as a T, or nullptr: a type id compare, and RTTI only once per pair of types.
template <class T>
T* ComponentAs(Component* c) {
    if (!IsA(c->typeRecord(), TypeIdOf<T>(), *c)) return nullptr;
    if constexpr (requires { static_cast<T*>(c); })
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);  // an interface beside Component, or a virtual base
}
}  // namespace detail

}  // namespace engine

// Template bodies need the full GameObject; they live at the end of GameObject.h.
#include "engine/core/GameObject.h"
