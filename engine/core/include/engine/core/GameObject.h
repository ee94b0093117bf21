#pragma once
// GameObject: a named node of a scene with a Transform and components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Scene;
class Transform;

class GameObject final : public Object {
public:
    // Creates an object at the root of the active scene (or of `scene`).
    static GameObject* Create(const std::string& name = "GameObject", Scene* scene = nullptr);
    ~GameObject() override;

    const std::string& name() const { return _name; }
    void SetName(std::string n) { _name = std::move(n); }
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string t) { _tag = std::move(t); }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform* transform() const { return _transform; }
    Scene* scene() const { return _scene; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->_type = &TypeIdOf<T>();  // its own type, known without RTTI
        Attach(std::move(c));
        return raw;
    }
    // Adds an already constructed component (used by the type registry).
    Component* Attach(std::unique_ptr<Component> c);

    // Inside a batch (scene load, Instantiate) Awake / OnEnable wait until the batch ends, so
    // every object and field exists before the first callback. Batches nest.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->IsDestroying()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> r;
        GetComponents(r);
        return r;
    }
    // This object and its descendants in hierarchy order (depth first, children in order).
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> r;
        GetComponentsInChildren(r, includeInactive);
        return r;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    // Whether a component here may act on OnTriggerEnter / OnTriggerExit (false: calling them
    // would do nothing). Worked out once per change of the component list.
    bool HasTriggerCallbacks() const {
        if (_triggerCallbacks < 0) _triggerCallbacks = FindTriggerCallbacks();
        return _triggerCallbacks > 0;
    }

    // Depth-first walk over this object and its descendants; `visit` returns false to stop.
    template <class F>
    bool Walk(F&& visit, bool includeInactive = true) const;
    // Child objects in order, and the parent object (or nullptr at a root).
    const std::vector<GameObject*>& childObjects() const;
    GameObject* parentObject() const;

private:
    friend class Scene;
    friend class Runtime;
    friend class Transform;
    friend class Component;
    friend class Object;
    explicit GameObject(std::string name);
    void UpdateActiveInHierarchy(bool parentActive);
    static void Activate(Component* c);    // Awake once, then OnEnable if enabled
    static void Deactivate(Component* c);  // OnDisable if OnEnable was delivered
    void DestroyNow();                     // callbacks for the subtree, then deletion
    int8_t FindTriggerCallbacks() const;
    int _sceneIndex = -1;
    mutable int8_t _triggerCallbacks = -1;  // HasTriggerCallbacks: -1 not known, 0 no, 1 yes

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    Scene* _scene = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<GameObject*> _childObjects;  // mirrors the transform's children
};

}  // namespace engine

namespace engine {

template <class F>
bool GameObject::Walk(F&& visit, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return true;
    if (_destroying) return true;
    if (!visit(const_cast<GameObject*>(this))) return false;
    for (GameObject* child : childObjects())
        if (!child->Walk(visit, includeInactive)) return false;
    return true;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    Walk([&](GameObject* go) {
        go->GetComponents(out);
        return true;
    }, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    Walk([&](GameObject* go) {
        found = go->GetComponent<T>();
        return found == nullptr;
    }, includeInactive);
    return found;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parentObject())
        if (T* c = g->GetComponent<T>()) return c;
    return nullptr;
}

// Inline: the frame loop asks it of every component three times a frame.
inline bool Component::isActiveAndEnabled() const {
    return _enabled && _gameObject && _gameObject->activeInHierarchy() && !_destroying;
}

template <class T>
T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInParent() const { return _gameObject->GetComponentInParent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine

// Most users of GameObject also reach for its transform.
#include "engine/core/Transform.h"
