#pragma once
// ObjectTemplate: an object template by name, the file assets/Templates/<name>.json (the scene
// format's template, docs/scene-format.md). Each Instantiate builds a fresh copy of its object
// tree under the given parent. Fields of this type read the name from scene and level data.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/serialize/FieldCodec.h"

namespace engine {
class GameObject;
class Prefab;
class Transform;
}  // namespace engine

namespace hayfield {

class ObjectTemplate {
public:
    ObjectTemplate() = default;
    explicit ObjectTemplate(std::string name) : _name(std::move(name)) {}
    const std::string& name() const { return _name; }
    bool valid() const { return Exists(_name); }
    explicit operator bool() const { return valid(); }
    // The loaded template (cached by the runtime), or nullptr: a bad file is logged and refused.
    std::shared_ptr<engine::Prefab> Load() const;
    // A new copy under `parent` (a root of the active scene when null); nullptr when the template
    // is missing or refused.
    engine::GameObject* Instantiate(engine::Transform* parent) const;

    // The asset path of a name ("Templates/Mover"); empty for a name that is not a plain word.
    static std::string PathOf(const std::string& name);
    // Whether a template file of that name exists (it may still be refused when loaded).
    static bool Exists(const std::string& name);
    static std::vector<std::string> Names();

private:
    std::string _name;
};

}  // namespace hayfield

template <>
struct engine::FieldCodec<hayfield::ObjectTemplate> : engine::PlainCodec {
    static std::string TypeName() { return "template"; }
    static bool Read(const nlohmann::json& j, hayfield::ObjectTemplate& v, ReadContext& ctx);
    static nlohmann::json Write(const hayfield::ObjectTemplate& v) { return v.name(); }
};
