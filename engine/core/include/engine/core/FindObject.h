#pragma once
// Scene-wide lookups: the active scene first, then the objects kept across loads, each in
// hierarchy order (roots in order, depth first).
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

// Lookup generations: a count that moves on whenever FindObjectOfType<T> could start finding
// something it did not — a T (or a subclass) attached, an object with one activated, another
// scene loaded — so a cached "none" holds while the count stands still. Counted per type that a
// cache watches, so making bales does not wake a search for the sound service. Process-wide and
// only ever counting up, so it also serves across runtimes.
namespace detail {
TypeRecord& WatchLookups(TypeRecord& record);  // from now on counts for this type
uint64_t SceneLookupGeneration();
}  // namespace detail
void BumpLookupGeneration(const Component& c);
void BumpLookupGeneration();  // every type: the scenes themselves changed
template <class T>
uint64_t LookupGeneration() {
    static const detail::TypeRecord& record = detail::WatchLookups(TypeIdOf<T>());
    return record.lookupGeneration + detail::SceneLookupGeneration();
}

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
