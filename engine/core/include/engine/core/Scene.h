#pragma once
// Scene: owns a flat list of GameObjects; roots keep their order.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    const std::vector<GameObject*>& rootObjects() const { return _roots; }
    int objectCount() const { return static_cast<int>(_objects.size()); }
    // Room for `count` more objects, for code that is about to bring many in one by one.
    void ReserveObjects(int count);
    // First object of that name (depth first over the roots), active or not.
    GameObject* Find(const std::string& name) const;
    // Destroys every object now (OnDisable / OnDestroy first); used when a scene goes away.
    void DestroyAll();

private:
    friend class GameObject;
    friend class Object;
    friend class Runtime;
    friend class Transform;
    friend class SceneManager;
    void Adopt(std::unique_ptr<GameObject> go);        // as a new root
    std::unique_ptr<GameObject> Release(GameObject* go);  // ownership out (root list updated)
    void AddRoot(GameObject* go, int index = -1);
    void RemoveRoot(GameObject* go);
    // Ownership of `top` and its descendants moves here from their scene (root lists untouched).
    void TakeTree(GameObject* top);

    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _roots;
};

}  // namespace engine
