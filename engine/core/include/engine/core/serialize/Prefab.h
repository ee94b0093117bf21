#pragma once
// Prefab: a loaded object template (assets/Prefabs/*.json) kept as an inactive object tree
// outside every scene; Object::Instantiate copies it. Get one with Resources::Load<Prefab>.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/serialize/FieldCodec.h"

namespace engine {

class GameObject;
class Scene;

class Prefab {
public:
    Prefab();
    ~Prefab();
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    // Asset path without extension, e.g. "Prefabs/Mover".
    const std::string& path() const { return _path; }
    // The stored tree; its root is held inactive so nothing in it ever runs.
    GameObject* root() const { return _root; }
    // Whether copies start active (the template's own "active").
    bool rootActive() const { return _rootActive; }
    // Objects of the template by id ("id", or "instance/id" inside a nested template).
    GameObject* FindById(const std::string& id) const;
    const std::unordered_map<std::string, GameObject*>& ids() const { return _ids; }
    // Objects in the stored tree, nested template copies included.
    size_t objectCount() const { return _objectCount; }

private:
    friend class SceneLoader;
    std::string _path;
    std::unique_ptr<Scene> _storage;
    GameObject* _root = nullptr;
    bool _rootActive = true;
    size_t _objectCount = 0;
    std::unordered_map<std::string, GameObject*> _ids;
};

// A template field: the template's path in scenes ("Prefabs/HayBale").
template <>
struct FieldCodec<std::shared_ptr<Prefab>> : PlainCodec {
    static std::string TypeName() { return "template"; }
    static bool Read(const nlohmann::json& j, std::shared_ptr<Prefab>& v, ReadContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<Prefab>& v) {
        return v ? nlohmann::json(v->path()) : nlohmann::json(nullptr);
    }
};

}  // namespace engine
