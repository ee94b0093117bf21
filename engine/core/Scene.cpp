/*
 * Owns the game objects of one scene and tracks which of them are roots. _objects holds ownership
 * in no meaningful order, with each object storing its own index there, while _roots holds plain
 * pointers in sibling order. The two lists are changed separately, so code that moves or reparents
 * an object has to update both.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

Scene::Scene(std::string name) : _name(std::move(name)) {}

Scene::~Scene() { DestroyAll(); }

GameObject* Scene::Find(const std::string& name) const {
    GameObject* found = nullptr;
    for (GameObject* r : _roots) {
        r->Walk([&](GameObject* g) {
            if (g->name() == name) found = g;
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    go->_scene = this;
    go->_sceneIndex = static_cast<int>(_objects.size());
    GameObject* raw = go.get();
    _objects.push_back(std::move(go));
    AddRoot(raw);
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    int i = go->_sceneIndex;
    std::unique_ptr<GameObject> out = std::move(_objects[static_cast<size_t>(i)]);
    // Fills the hole with the last object, so removal is constant time: releasing A from [A, B, C]
    // leaves [C, B], with C's index now 0.
    if (static_cast<size_t>(i) != _objects.size() - 1) {
        _objects[static_cast<size_t>(i)] = std::move(_objects.back());
        _objects[static_cast<size_t>(i)]->_sceneIndex = i;
    }
    _objects.pop_back();
    go->_sceneIndex = -1;
    return out;
}

void Scene::AddRoot(GameObject* go, int index) {
    // A negative index or one past the end appends.
    if (index < 0 || index > static_cast<int>(_roots.size()))
        _roots.push_back(go);
    else
        _roots.insert(_roots.begin() + index, go);
}

void Scene::RemoveRoot(GameObject* go) { std::erase(_roots, go); }

void Scene::ReserveObjects(int count) {
    if (count > 0) _objects.reserve(_objects.size() + static_cast<size_t>(count));
}

// Moves ownership and scene pointers only. The callers take the top object out of the old root
// list and link it in its new place. The raw pointers stay valid throughout, as only the owning
// pointers move.
void Scene::TakeTree(GameObject* top) {
    Scene* from = top->_scene;
    if (from == this) return;
    top->Walk([&](GameObject* g) {
        auto owned = from->Release(g);
        g->_scene = this;
        g->_sceneIndex = static_cast<int>(_objects.size());
        _objects.push_back(std::move(owned));
        return true;
    });
}

void Scene::DestroyAll() {
    // Callbacks first (while every object still exists), then deletion.
    auto roots = _roots;
    // Walking a copy keeps the loop valid if destroying a root changes _roots.
    for (GameObject* r : roots) r->DestroyNow();
    _objects.clear();
    _roots.clear();
}

}  // namespace engine
