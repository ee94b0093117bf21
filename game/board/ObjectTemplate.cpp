#include "game/board/ObjectTemplate.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace hayfield {

namespace {
std::map<std::string, ObjectTemplate::Builder>& Library() {
    static std::map<std::string, ObjectTemplate::Builder> lib;
    return lib;
}
}  // namespace

void ObjectTemplate::Register(const std::string& name, Builder builder) { Library()[name] = std::move(builder); }
bool ObjectTemplate::Exists(const std::string& name) { return Library().count(name) > 0; }

std::vector<std::string> ObjectTemplate::Names() {
    std::vector<std::string> names;
    for (auto& [n, b] : Library()) names.push_back(n);
    return names;
}

engine::GameObject* ObjectTemplate::Instantiate(engine::Transform* parent) const {
    auto it = Library().find(_name);
    if (it == Library().end()) {
        engine::Log::Error(fmt::format("template \"{}\" does not exist", _name));
        return nullptr;
    }
    // A batch so the copy wakes up only when all of it exists.
    engine::GameObject::Batch batch;
    return it->second(parent);
}

}  // namespace hayfield
