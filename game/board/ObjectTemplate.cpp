/*
 * Turns a template name into a file under the Templates folder, and that file into live object
 * trees. PathOf checks the name, and both Exists and Load go through it, so a malformed name stops
 * there. Instantiate loads the prefab and copies it under a parent. The codec at the end reads a
 * name from JSON and accepts it only when the file exists and the prefab loads.
 */
#include "game/board/ObjectTemplate.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/serialize/Prefab.h"

namespace hayfield {

namespace {
constexpr const char* FOLDER = "Templates";
}  // namespace

// "Mover" gives "Templates/Mover", without the extension; "", "a.b" and "../x" give an empty
// string, which callers must test for.
std::string ObjectTemplate::PathOf(const std::string& name) {
    // Names come from level and scene data: a plain word, never a path.
    bool plain = !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can
        // be.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
    return plain ? std::string(FOLDER) + "/" + name : std::string();
}

bool ObjectTemplate::Exists(const std::string& name) {
    std::string path = PathOf(name);
    return !path.empty() && !engine::Resources::FindFile(path, {".json"}).empty();
}

std::vector<std::string> ObjectTemplate::Names() {
    std::vector<std::string> names;
    // With ec, a folder that can't be opened gives an empty list instead of an exception.
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(engine::Resources::assetRoot() + "/" + FOLDER, ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory order is unspecified, so sorting keeps the result stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::shared_ptr<engine::Prefab> ObjectTemplate::Load() const {
    std::string path = PathOf(_name);
    if (path.empty()) {
        engine::Log::Error(fmt::format("\"{}\" is not a template name", _name));
        return nullptr;
    }
    return engine::Resources::Load<engine::Prefab>(path);
}

engine::GameObject* ObjectTemplate::Instantiate(engine::Transform* parent) const {
    auto prefab = Load();
    if (!prefab) {
        engine::Log::Error(fmt::format("template \"{}\" could not be loaded", _name));
        return nullptr;
    }
    return engine::Object::Instantiate(*prefab, parent);
}

}  // namespace hayfield

bool engine::FieldCodec<hayfield::ObjectTemplate>::Read(const nlohmann::json& j, hayfield::ObjectTemplate& v,
                                                        ReadContext& ctx) {
    if (!j.is_string()) return ctx.Fail("expected a template name, got " + json_input::Brief(j));
    hayfield::ObjectTemplate t(j.get<std::string>());
    if (!t.valid()) return ctx.Fail("no template named " + json_input::Brief(j));
    // A template that is there but refused fails the data that names it.
    if (!t.Load()) return ctx.Fail(fmt::format("template {} was refused", json_input::Brief(j)));
    // Assigned only after every check, so a failed read leaves v as it was.
    v = std::move(t);
    return true;
}
