#pragma once
// ObjectTemplate: a named object template. Each call to Instantiate builds a fresh copy of the
// template's object tree as a child of the given parent, with the template's local values.
// Templates are registered by name (the board's look lives in Templates.cpp) and fields of this
// type read the name from scene and level data.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/serialize/FieldCodec.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace hayfield {

class ObjectTemplate {
public:
    using Builder = std::function<engine::GameObject*(engine::Transform* parent)>;

    ObjectTemplate() = default;
    explicit ObjectTemplate(std::string name) : _name(std::move(name)) {}
    const std::string& name() const { return _name; }
    bool valid() const { return Exists(_name); }
    explicit operator bool() const { return valid(); }
    // A new copy under `parent` (a root of the active scene when null); nullptr for an unknown name.
    engine::GameObject* Instantiate(engine::Transform* parent) const;

    static void Register(const std::string& name, Builder builder);
    static bool Exists(const std::string& name);
    static std::vector<std::string> Names();

private:
    std::string _name;
};

}  // namespace hayfield

template <>
struct engine::FieldCodec<hayfield::ObjectTemplate> : engine::PlainCodec {
    static std::string TypeName() { return "template"; }
    static bool Read(const nlohmann::json& j, hayfield::ObjectTemplate& v, ReadContext& ctx) {
        if (!j.is_string()) return ctx.Fail("expected a template name, got " + j.dump());
        if (!hayfield::ObjectTemplate::Exists(j.get<std::string>()))
            return ctx.Fail("no template named \"" + j.get<std::string>() + "\"");
        v = hayfield::ObjectTemplate(j.get<std::string>());
        return true;
    }
    static nlohmann::json Write(const hayfield::ObjectTemplate& v) { return v.name(); }
};
