#pragma once
// FindObjectOfType<T>(): the first component of type T on an active object of the loaded scenes
// (the active scene, then the objects kept across loads), or nullptr.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace hayfield {

template <class T>
T* FindObjectOfType() {
    for (engine::Scene* scene : {engine::SceneManager::activeScene(), engine::SceneManager::dontDestroyOnLoadScene()})
        for (engine::GameObject* root : scene->rootObjects())
            if (T* found = root->GetComponentInChildren<T>(false)) return found;
    return nullptr;
}

}  // namespace hayfield
