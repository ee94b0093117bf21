#pragma once
// Scene-wide lookups: the active scene first, then the objects kept across loads, each in
// hierarchy order (roots in order, depth first).
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

// The first T on an object active in the hierarchy, or nullptr.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Scene* s : {SceneManager::activeScene(), SceneManager::dontDestroyOnLoadScene()})
        for (GameObject* root : s->rootObjects())
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

// Every T on objects active in the hierarchy, in the same order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Scene* s : {SceneManager::activeScene(), SceneManager::dontDestroyOnLoadScene()})
        for (GameObject* root : s->rootObjects()) root->GetComponentsInChildren(out, includeInactive);
    return out;
}

}  // namespace engine
