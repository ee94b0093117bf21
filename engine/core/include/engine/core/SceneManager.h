#pragma once
// Scene loading. LoadScene is deferred to the end of the frame; several requests in one frame
// load the scene once (the last request wins).
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;

class SceneManager {
public:
    // Builds the named scene's content into `scene`; returns false (after logging why) to refuse it.
    using Builder = std::function<bool(const std::string& name, Scene& scene)>;

    static Scene* activeScene();
    // Every scene that can be loaded by name: the registered ones and <assetRoot>/Scenes/*.json,
    // sorted.
    static std::vector<std::string> SceneNames();
    static Scene* dontDestroyOnLoadScene();
    // Moves a root object with its descendants into `scene` (a root there, last). Objects not at a
    // root are left where they are.
    static void MoveGameObjectToScene(GameObject* root, Scene* scene);
    static void LoadScene(const std::string& name);
    // Loads at once (outside the frame loop: boot, tests, tools).
    static bool LoadSceneImmediate(const std::string& name);
    static bool loadPending();
    static const std::string& pendingScene();

    // The default builder reads assets/Scenes/<name>.json; tests and tools may replace it.
    static void SetBuilder(Builder b);
    // A builder registered for one scene name takes precedence over the default.
    static void RegisterScene(const std::string& name, Builder b);
    // Called after each scene load with the new scene.
    static int AddLoadedListener(std::function<void(Scene&)> fn);
    static void RemoveLoadedListener(int id);
    // Called before a scene is torn down.
    static int AddUnloadingListener(std::function<void(Scene&)> fn);
    static void RemoveUnloadingListener(int id);
};

}  // namespace engine
