#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/FindObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "detail/RuntimeInternals.h"

namespace engine {

namespace {
// Open batches of the current runtime and the components waiting for them to close.
struct BatchState {
    int depth = 0;
    std::vector<std::pair<Component*, std::shared_ptr<detail::Life>>> pending;
    // Components being activated: a stack, as callbacks may activate other objects, that
    // allocates nothing once it has grown.
    std::vector<Component*> activating;
    BatchState() { activating.reserve(32); }  // room for a few nested activations from the start
};
BatchState& Batches() { return Runtime::Get().Service<BatchState>(); }
}  // namespace

GameObject::GameObject(std::string name) : _name(std::move(name)) {}

GameObject::~GameObject() {
    for (auto& c : _components) {
        c->MarkDead();
        detail::RuntimeInternals::Unregister(Runtime::Get(), c.get());
    }
    _components.clear();
}

GameObject* GameObject::Create(const std::string& name, Scene* scene) {
    if (!scene) scene = SceneManager::activeScene();
    std::unique_ptr<GameObject> go(new GameObject(name));
    GameObject* raw = go.get();
    auto t = std::make_unique<Transform>();
    t->_gameObject = raw;
    t->_awoken = true;
    raw->_transform = t.get();
    t->_type = &TypeIdOf<Transform>();
    raw->_components.push_back(std::move(t));
    scene->Adopt(std::move(go));
    return raw;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->_gameObject = this;
    raw->typeRecord();
    _components.push_back(std::move(c));
    _triggerCallbacks = -1;
    BumpLookupGeneration(*raw);
    detail::RuntimeInternals::Register(Runtime::Get(), raw);
    if (auto& batches = Batches(); batches.depth > 0)
        batches.pending.emplace_back(raw, raw->life());
    else if (_activeInHierarchy)
        Activate(raw);
    return raw;
}

int8_t GameObject::FindTriggerCallbacks() const {
    for (auto& c : _components)
        if (c->typeRecord().triggerCallbacks) return 1;
    return 0;
}

GameObject::Batch::Batch() { ++Batches().depth; }

GameObject::Batch::~Batch() {
    auto& batches = Batches();
    if (--batches.depth > 0) return;
    // Awake for all first, then OnEnable, as a loaded scene expects.
    auto pending = std::move(batches.pending);
    batches.pending.clear();
    for (auto& [comp, life] : pending) {
        Component* c = comp;  // a plain variable: lambdas cannot capture structured bindings everywhere
        if (!life->alive || c->_destroying || !c->gameObject()->activeInHierarchy() || c->_awoken) continue;
        c->_awoken = true;
        Runtime::Guard("Awake", [c = c] { c->Awake(); });
    }
    for (auto& [c, life] : pending)
        if (life->alive && !c->_destroying && c->gameObject()->activeInHierarchy()) Activate(c);
}

void GameObject::Activate(Component* c) {
    if (!c->_awoken) {
        c->_awoken = true;
        Runtime::Guard("Awake", [c] { c->Awake(); });
    }
    if (c->_enabled && !c->_enabledCalled && !c->_destroying && c->gameObject()->activeInHierarchy()) {
        c->_enabledCalled = true;
        Runtime::Guard("OnEnable", [c] { c->OnEnable(); });
    }
}

void GameObject::Deactivate(Component* c) {
    if (!c->_enabledCalled) return;
    c->_enabledCalled = false;
    Runtime::Guard("OnDisable", [c] { c->OnDisable(); });
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    GameObject* p = parentObject();
    UpdateActiveInHierarchy(p ? p->activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && _activeSelf;
    bool changed = now != _activeInHierarchy;
    _activeInHierarchy = now;
    if (changed && now)
        for (auto& c : _components) BumpLookupGeneration(*c);
    if (changed && Batches().depth == 0) {
        // A copy, as a callback may add components: kept on a shared stack (callbacks may
        // activate other objects) so that activating objects allocates nothing once it has grown.
        std::vector<Component*>& stack = Batches().activating;
        const size_t base = stack.size();
        for (auto& c : _components) stack.push_back(c.get());
        const size_t end = stack.size();
        for (size_t i = base; i < end; ++i) {
            Component* c = stack[i];
            if (c == _transform || c->_destroying) continue;
            if (now)
                Activate(c);
            else
                Deactivate(c);
        }
        stack.resize(base);
    }
    for (GameObject* child : _childObjects) child->UpdateActiveInHierarchy(now);
}

const std::vector<GameObject*>& GameObject::childObjects() const { return _childObjects; }

GameObject* GameObject::parentObject() const {
    Transform* p = _transform->parent();
    return p ? p->gameObject() : nullptr;
}

void GameObject::DestroyNow() {
    // Every descendant in hierarchy order, also those already marked (Walk would skip them, and
    // Destroy marks the whole subtree before this runs).
    std::vector<GameObject*> tree{this};
    for (size_t i = 0; i < tree.size(); ++i) {
        const auto& kids = tree[i]->_childObjects;
        tree.insert(tree.begin() + static_cast<std::ptrdiff_t>(i) + 1, kids.begin(), kids.end());
    }
    for (GameObject* g : tree) {
        g->_destroying = true;
        for (auto& c : g->_components) c->_destroying = true;
    }
    for (GameObject* g : tree)
        for (auto& c : g->_components) Deactivate(c.get());
    for (GameObject* g : tree)
        for (auto& c : g->_components)
            if (c->_awoken && c.get() != g->_transform) {
                Component* raw = c.get();
                Runtime::Guard("OnDestroy", [raw] { raw->OnDestroy(); });
            }
    for (GameObject* g : tree) {
        g->MarkDead();
        for (auto& c : g->_components) c->MarkDead();
    }
    _transform->DetachFromParent();
    Scene* s = _scene;
    s->RemoveRoot(this);
    std::vector<std::unique_ptr<GameObject>> owned;
    for (GameObject* g : tree) owned.push_back(s->Release(g));
    owned.clear();
}

}  // namespace engine
