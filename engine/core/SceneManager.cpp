/*
 * Keeps the active and the persistent scene of the current runtime and swaps the active one.
 * LoadScene only records a name, and the frame loop later calls RunPendingLoad, which does the
 * swap through LoadSceneImmediate. The new scene is built completely before the old one is
 * unloaded, so a failed build leaves the old scene in place. Each change of the active scene bumps
 * the lookup generation, so results cached for the previous scene are not reused.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/FindObject.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "detail/SceneManagerState.h"

namespace engine {

namespace {
struct State {
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    SceneManager::Builder builder;
    std::map<std::string, SceneManager::Builder> named;
    // Ordered by id, so listeners run in the order they were added. Both maps draw ids from
    // nextId.
    std::map<int, std::function<void(Scene&)>> loaded, unloading;
    int nextId = 1;
    bool pending = false;
    std::string pendingName;
};
State& S() { return Runtime::Get().Service<State>(); }
}  // namespace

// Makes an empty scene when there is none, so callers don't get null.
Scene* SceneManager::activeScene() {
    if (!S().active) S().active = std::make_unique<Scene>("Untitled");
    return S().active.get();
}

Scene* SceneManager::dontDestroyOnLoadScene() {
    if (!S().persistent) S().persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    return S().persistent.get();
}

// Takes effect at the end of the frame. A second call before then replaces the first name.
void SceneManager::LoadScene(const std::string& name) {
    S().pending = true;
    S().pendingName = name;
}

bool SceneManager::loadPending() { return S().pending; }
const std::string& SceneManager::pendingScene() { return S().pendingName; }

void SceneManager::MoveGameObjectToScene(GameObject* root, Scene* scene) {
    // Only roots can be moved; a parented object is left where it is, without an error.
    if (!root || !scene || root->transform()->parent() || root->scene() == scene) return;
    // Has to precede TakeTree, after which root->scene() already names the new scene.
    root->scene()->RemoveRoot(root);
    scene->TakeTree(root);
    scene->AddRoot(root);
}

bool SceneManager::LoadSceneImmediate(const std::string& name) {
    auto& s = S();
    Builder b;
    // A builder registered under this name wins over the general one. Working on a copy keeps it
    // alive even if the build registers another under the same name.
    if (auto it = s.named.find(name); it != s.named.end())
        b = it->second;
    else
        b = s.builder;
    if (!b) {
        Log::Error(fmt::format("scene '{}': no scene of that name can be built", name));
        return false;
    }
    auto fresh = std::make_unique<Scene>(name);
    // Held in an optional so that it can end at a chosen point: only once the old scene is gone
    // and the new one is active.
    std::optional<GameObject::Batch> batch;
    batch.emplace();
    // While building, new objects land in the scene being built.
    std::unique_ptr<Scene> old = std::move(s.active);
    s.active = std::move(fresh);
    BumpLookupGeneration();
    bool ok = false;
    // A builder that throws leaves ok false and counts as a refusal, just like one that returns
    // false.
    Runtime::Guard("scene build", [&] { ok = b(name, *s.active); });
    if (!ok) {
        s.active->DestroyAll();
        s.active = std::move(old);
        BumpLookupGeneration();
        batch.reset();
        Log::Error(fmt::format("scene '{}' was refused; the current scene stays", name));
        return false;
    }
    std::unique_ptr<Scene> next = std::move(s.active);
    // The old scene is active again while it unloads, so its listeners and OnDestroy callbacks see
    // it, not its successor, as the active scene.
    s.active = std::move(old);
    BumpLookupGeneration();
    if (s.active) {
        // A copy, since a listener may add or remove listeners. One removed during this loop is
        // still called this time.
        auto listeners = s.unloading;
        for (auto& [id, fn] : listeners) Runtime::Guard("scene unloading", [&, &fn = fn] { fn(*s.active); });
        std::string oldName = s.active->name();
        s.active->DestroyAll();
        Trace::Event("SceneUnloaded", {{"scene", oldName}});
    }
    s.active = std::move(next);
    BumpLookupGeneration();
    batch.reset();  // Awake / OnEnable for the new scene
    Trace::Event("SceneLoaded", {{"scene", name}});
    auto listeners = s.loaded;
    for (auto& [id, fn] : listeners) Runtime::Guard("scene loaded", [&, &fn = fn] { fn(*s.active); });
    return true;
}

// Merges registered names with the .json files in the Scenes folder, sorted and without
// duplicates. A missing folder sets the error code and adds nothing.
std::vector<std::string> SceneManager::SceneNames() {
    std::set<std::string> names;
    for (const auto& [name, builder] : S().named) names.insert(name);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Resources::assetRoot() + "/Scenes", ec))
        if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
    return {names.begin(), names.end()};
}

void SceneManager::SetBuilder(Builder b) { S().builder = std::move(b); }
void SceneManager::RegisterScene(const std::string& name, Builder b) { S().named[name] = std::move(b); }

int SceneManager::AddLoadedListener(std::function<void(Scene&)> fn) {
    int id = S().nextId++;
    S().loaded[id] = std::move(fn);
    return id;
}
void SceneManager::RemoveLoadedListener(int id) { S().loaded.erase(id); }
int SceneManager::AddUnloadingListener(std::function<void(Scene&)> fn) {
    int id = S().nextId++;
    S().unloading[id] = std::move(fn);
    return id;
}
void SceneManager::RemoveUnloadingListener(int id) { S().unloading.erase(id); }

namespace detail {

void SceneManagerState::TearDown() {
    // Looks the state up without creating it, so a runtime that never used scenes doesn't make one
    // just to tear it down. Unloading listeners are not called on this path.
    auto* found = Runtime::Get().FindService<State>();
    if (!found) return;
    auto& s = *found;
    if (s.active) s.active->DestroyAll();
    if (s.persistent) s.persistent->DestroyAll();
    s.active.reset();
    s.persistent.reset();
    s.pending = false;
    s.loaded.clear();
    s.unloading.clear();
}

void SceneManagerState::RunPendingLoad() {
    auto& s = S();
    if (!s.pending) return;
    // Flag and name are taken before the load, so a LoadScene call made by the builder or a
    // listener survives as the next frame's request and can't change the name in use.
    s.pending = false;
    std::string name = s.pendingName;
    SceneManager::LoadSceneImmediate(name);
}

}  // namespace detail
}  // namespace engine
