#pragma once
// Builds scenes and templates from JSON (docs/scene-format.md). Every problem is collected as
// "file: object path: field: what is wrong"; a scene with any problem is refused whole.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;
class Transform;
class Prefab;

class SceneLoader {
public:
    // The scene manager's default builder: <assetRoot>/Scenes/<name>.json, problems to Log::Error.
    static bool BuildScene(const std::string& name, Scene& scene);
    // Builds a scene document ({"objects": [...]}) into `scene` (under `parent` if given);
    // `file` names the source in messages. Returns false and fills `errors` on any problem.
    static bool Build(const nlohmann::json& doc, const std::string& file, Scene& scene, Transform* parent,
                      std::vector<std::string>& errors);
    // Reads a file's text as JSON; a malformed file adds one error with its line and column.
    static bool ReadJsonFile(const std::string& fullPath, const std::string& file, nlohmann::json& out,
                             std::vector<std::string>& errors);
    // Loads (or takes from the cache) the template at `path` ("Prefabs/Mover"); on failure
    // returns nullptr and adds its problems, a template cycle among them, to `errors`.
    static std::shared_ptr<Prefab> LoadTemplate(const std::string& path, std::vector<std::string>& errors);
};

}  // namespace engine
