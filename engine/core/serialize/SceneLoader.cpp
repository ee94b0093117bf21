/*
 * Turns JSON documents into live objects: scenes are built into a given Scene, while templates are
 * built once into a private Scene, cached, and copied for each instance. DocumentBuilder works in
 * two passes. BuildNode creates objects and components and queues their fields, then ApplyFields
 * reads the fields once the ids are known. Problems are collected with their place and building
 * goes on where it can, but a document with a problem counts as failed. A per-runtime list of
 * templates under construction catches templates that include themselves.
 */
#include "engine/core/serialize/SceneLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Refusals.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "serialize/CopyTree.h"
#include "engine/core/serialize/JsonInput.h"
#include "engine/core/serialize/LayerNames.h"
#include "engine/core/serialize/Prefab.h"
#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

using nlohmann::json;

namespace {

// Outside data builds objects; these bound what one document may ask for (the parser already
// bounds how deeply its JSON nests).
constexpr int MAX_CHILD_DEPTH = 24;
constexpr int MAX_OBJECTS = 20000;       // objects and template copies of one document
// Counts templates under construction at once: with 16 in progress, a further uncached one is
// refused.
constexpr size_t MAX_TEMPLATE_NESTING = 16;

// Templates being built right now, outermost first: one that reappears includes itself.
std::vector<std::string>& LoadingTemplates() {
    // A local struct gives the list a type of its own, which is what the runtime looks services up
    // by.
    struct Slot {
        std::vector<std::string> v;
    };
    return Runtime::Get().Service<Slot>().v;
}

// Strings and integers share one id space, so 7 and "7" are the same id. An empty result means
// unusable, which also rules out the empty string as an id.
std::string IdText(const json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number_integer()) return std::to_string(j.get<int64_t>());
    return {};
}

// One document (a scene or a template) being built into objects.
class DocumentBuilder {
public:
    DocumentBuilder(std::string file, std::vector<std::string>& errors) : _file(std::move(file)), _errors(errors) {}

    // Pass one: objects and components. `asTemplateRoot` keeps the root inactive (its "active"
    // goes to *rootActive instead) so nothing in a stored template ever runs.
    GameObject* BuildNode(const json& node, Scene& scene, Transform* parent, const std::string& parentPath,
                          bool* rootActive = nullptr, int depth = 0);
    // Pass two: every field, now that every id is known.
    void ApplyFields();
    const std::unordered_map<std::string, GameObject*>& ids() const { return _ids; }
    int objectCount() const { return _objectCount; }

private:
    // value points into the parsed document and component into the scene, so both must stay alive
    // until ApplyFields has run.
    struct PendingField {
        Component* component;
        const FieldInfo* field;
        const json* value;
        std::string objectPath;
        std::string label;
    };
    // Messages read "file: object path: field: what", with "-" standing in for an empty path or
    // field.
    bool Fail(const std::string& path, const std::string& field, const std::string& what) {
        _errors.push_back(fmt::format("{}: {}: {}: {}", _file, path.empty() ? "-" : path, field.empty() ? "-" : field, what));
        return false;
    }
    void ReadTransform(const json& j, Transform* t, const std::string& path, const std::string& label);
    void ReadComponents(const json& list, GameObject* go, const std::string& path);
    void QueueFields(const json& fields, Component* c, const TypeInfo* info, const std::string& path,
                     const std::string& label);
    void ApplyOverrides(const json& overrides, GameObject* instance, const Prefab& prefab, const CopyMap& map,
                        const std::string& path);
    GameObject* Instance(const json& node, const std::string& templatePath, Scene& scene, Transform* parent,
                         const std::string& path, std::string& instanceId);

    std::string _file;
    std::vector<std::string>& _errors;
    // Counts nodes tried as well as the contents of template copies, so it grows past the limit
    // when nodes are refused.
    int _objectCount = 0;
    // Holds the ids given in the document plus "instance/local" entries for objects inside
    // template copies.
    std::unordered_map<std::string, GameObject*> _ids;
    std::vector<PendingField> _pending;
};

// Returns null only when the node is not an object or breaks a limit. Other problems are recorded
// and the node is built anyway, so one load can report many of them.
GameObject* DocumentBuilder::BuildNode(const json& node, Scene& scene, Transform* parent, const std::string& parentPath,
                                       bool* rootActive, int depth) {
    static const char* KEYS[] = {"id", "name", "active", "layer", "tag", "transform", "components", "children",
                                 "template", "overrides"};
    std::string name = "GameObject";
    if (node.is_object() && node.contains("name")) {
        if (node["name"].is_string())
            name = node["name"].get<std::string>();
        else
            Fail(parentPath.empty() ? name : parentPath + "/" + name, "name", "expected a string, got " + json_input::Brief(node["name"]));
    }
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    if (!node.is_object()) {
        Fail(parentPath.empty() ? "-" : parentPath, "-", "expected an object, got " + json_input::Brief(node));
        return nullptr;
    }
    // The top object has depth 0, so depth 25 is the first one refused.
    if (depth > MAX_CHILD_DEPTH) {
        Fail(parentPath, "children", fmt::format("objects nested deeper than {} levels", MAX_CHILD_DEPTH));
        return nullptr;
    }
    if (++_objectCount > MAX_OBJECTS) {
        // Reported only at the first node over the limit, so a huge list gives one message instead
        // of thousands. A template copy that jumps past the limit is reported by Instance.
        if (_objectCount == MAX_OBJECTS + 1) Fail(path, "-", fmt::format("more than {} objects in one document", MAX_OBJECTS));
        return nullptr;
    }
    // The capture renames k because a structured binding cannot be captured directly before C++20.
    for (auto& [k, v] : node.items())
        if (std::none_of(std::begin(KEYS), std::end(KEYS), [&k = k](const char* key) { return k == key; }))
            Fail(path, k, "unknown field");

    std::string id;
    if (node.contains("id")) {
        id = IdText(node["id"]);
        if (id.empty()) Fail(path, "id", "expected a string or an integer, got " + json_input::Brief(node["id"]));
    }

    GameObject* go = nullptr;
    if (node.contains("template")) {
        if (!node["template"].is_string()) {
            Fail(path, "template", "expected a template path, got " + json_input::Brief(node["template"]));
        } else {
            std::string instanceId = id;
            go = Instance(node, node["template"].get<std::string>(), scene, parent, path, instanceId);
            // Later messages use the template's own name when the node gives none.
            if (go && !node.contains("name")) {
                path = parentPath.empty() ? go->name() : parentPath + "/" + go->name();
            }
        }
    } else if (node.contains("overrides")) {
        Fail(path, "overrides", "overrides need a template");
    }
    // A failed template still gets a plain object in its place, so the node's other fields and
    // children are checked as well. The recorded error fails the document regardless.
    if (!go) {
        go = GameObject::Create(name, &scene);
        if (parent) go->transform()->SetParent(parent, false);
    } else if (node.contains("name")) {
        go->SetName(name);
    }
    // The state is taken before the root is switched off. It may already come from a nested
    // template or its overrides; an "active" field further down replaces it.
    if (rootActive) {
        *rootActive = go->activeSelf();
        go->SetActive(false);
    }

    if (!id.empty()) {
        // emplace keeps the first owner of an id, and the second is reported.
        if (!_ids.emplace(id, go).second) Fail(path, "id", fmt::format("duplicate id '{}'", id));
    }
    if (node.contains("active")) {
        if (!node["active"].is_boolean())
            Fail(path, "active", "expected true or false, got " + json_input::Brief(node["active"]));
        else if (rootActive)
            *rootActive = node["active"].get<bool>();
        else
            go->SetActive(node["active"].get<bool>());
    }
    if (node.contains("layer")) {
        const json& l = node["layer"];
        // -1 marks failure for both forms: a number outside 0 to 31, or a name the layer table
        // does not hold.
        int layer = -1;
        if (l.is_number_integer() && l.get<int64_t>() >= 0 && l.get<int64_t>() < LayerNames::COUNT)
            layer = static_cast<int>(l.get<int64_t>());
        else if (l.is_string())
            layer = LayerNames::NameToLayer(l.get<std::string>());
        if (layer < 0)
            Fail(path, "layer", fmt::format("unknown layer {} (a layer name or a number 0-31)", json_input::Brief(l)));
        else
            go->SetLayer(layer);
    }
    if (node.contains("tag")) {
        if (node["tag"].is_string())
            go->SetTag(node["tag"].get<std::string>());
        else
            Fail(path, "tag", "expected a string, got " + json_input::Brief(node["tag"]));
    }
    // Runs after the template copy and its overrides, so values given directly on the node win
    // over both.
    if (node.contains("transform")) ReadTransform(node["transform"], go->transform(), path, "transform");
    if (node.contains("components")) ReadComponents(node["components"], go, path);
    if (node.contains("children")) {
        const json& ch = node["children"];
        if (!ch.is_array())
            Fail(path, "children", "expected a list of objects, got " + json_input::Brief(ch));
        else
            for (const json& c : ch) BuildNode(c, scene, go->transform(), path, nullptr, depth + 1);
    }
    return go;
}

// Loads the template, copies it under parent and applies the overrides. Returns null with the
// error recorded if the template includes itself, cannot be loaded or exceeds the object limit. An
// empty instanceId means the inner objects get no ids in this document.
GameObject* DocumentBuilder::Instance(const json& node, const std::string& templatePath, Scene& scene, Transform* parent,
                                      const std::string& path, std::string& instanceId) {
    auto& loading = LoadingTemplates();
    // If A is being built and includes B, which includes A, the list holds A and B and the message
    // reads "A -> B -> A".
    if (auto at = std::find(loading.begin(), loading.end(), templatePath); at != loading.end()) {
        std::string chain;
        for (; at != loading.end(); ++at) chain += *at + " -> ";
        Fail(path, "template", fmt::format("template cycle: {}{}", chain, templatePath));
        return nullptr;
    }
    std::vector<std::string> templateErrors;
    std::shared_ptr<Prefab> prefab = SceneLoader::LoadTemplate(templatePath, templateErrors);
    if (!prefab) {
        for (auto& e : templateErrors) _errors.push_back(e);
        Fail(path, "template", fmt::format("template '{}' could not be loaded", templatePath));
        return nullptr;
    }
    // Charged before copying, so a copy over the limit is not made. The node was already counted,
    // so an instance of a 10-object template costs 11.
    _objectCount += static_cast<int>(prefab->objectCount());
    if (_objectCount > MAX_OBJECTS) {
        Fail(path, "template", fmt::format("more than {} objects in one document", MAX_OBJECTS));
        return nullptr;
    }
    CopyMap map;
    // With keepLocal set, a copy under a parent keeps the template's local pose.
    GameObject* go = detail::CopyTree(prefab->root(), &scene, parent, true, prefab->rootActive(), map);
    // Instance "door1" of a template with id "handle" adds "door1/handle", and nested instances
    // extend the prefix. The casts rely on CopyTree mapping an object to an object.
    if (!instanceId.empty())
        for (auto& [localId, original] : prefab->ids())
            if (auto it = map.find(original); it != map.end())
                _ids.emplace(instanceId + "/" + localId, static_cast<GameObject*>(it->second));
    if (node.contains("overrides")) ApplyOverrides(node["overrides"], go, *prefab, map, path);
    return go;
}

void DocumentBuilder::ApplyOverrides(const json& overrides, GameObject* instance, const Prefab& prefab, const CopyMap& map,
                                     const std::string& path) {
    if (!overrides.is_object()) {
        Fail(path, "overrides", "expected an object of {\"<id or path>\": {\"Type\": {fields}}}, got " + json_input::Brief(overrides));
        return;
    }
    // Keys are tried as the root ("" or "."), then as a template id, then as a path below the
    // instance. An id match is final: the path is not tried after it.
    for (auto& [key, byType] : overrides.items()) {
        GameObject* target = nullptr;
        if (key.empty() || key == ".") {
            target = instance;
        } else if (GameObject* original = prefab.FindById(key)) {
            if (auto it = map.find(original); it != map.end()) target = static_cast<GameObject*>(it->second);
        } else if (Transform* t = instance->transform()->Find(key)) {
            target = t->gameObject();
        }
        std::string label = "overrides." + key;
        if (!target) {
            Fail(path, label, fmt::format("template '{}' has no object with id or path '{}'", prefab.path(), key));
            continue;
        }
        if (!byType.is_object()) {
            Fail(path, label, "expected {\"Type\": {fields}}, got " + json_input::Brief(byType));
            continue;
        }
        std::string targetPath = target == instance ? path : path + "/" + key;
        for (auto& [typeName, fields] : byType.items()) {
            std::string typeLabel = label + "." + typeName;
            // Transform and active values take effect at once; component fields are queued so that
            // references in them can resolve.
            if (typeName == "Transform") {
                ReadTransform(fields, target->transform(), targetPath, typeLabel);
                continue;
            }
            if (typeName == "active") {
                if (fields.is_boolean())
                    target->SetActive(fields.get<bool>());
                else
                    Fail(targetPath, typeLabel, "expected true or false, got " + json_input::Brief(fields));
                continue;
            }
            const TypeInfo* info = TypeInfo::Find(typeName);
            if (!info) {
                Fail(targetPath, typeLabel, fmt::format("unknown component type '{}'", typeName));
                continue;
            }
            // Takes the first match, so further components of the same type cannot be reached by
            // an override.
            Component* comp = nullptr;
            for (auto& c : target->components())
                if (info->isInstance(c.get())) {
                    comp = c.get();
                    break;
                }
            if (!comp) {
                Fail(targetPath, typeLabel, fmt::format("the object has no {} to override", typeName));
                continue;
            }
            QueueFields(fields, comp, info, targetPath, typeLabel);
        }
    }
}

// Sets only the parts that are given. An override with just "position" leaves the template's
// rotation and scale as they were.
void DocumentBuilder::ReadTransform(const json& j, Transform* t, const std::string& path, const std::string& label) {
    if (!j.is_object()) {
        Fail(path, label, "expected {\"position\", \"rotation\", \"scale\"}, got " + json_input::Brief(j));
        return;
    }
    ReadContext ctx;
    ctx.file = _file;
    ctx.objectPath = path;
    ctx.errors = &_errors;
    for (auto& [k, v] : j.items()) {
        // Set before each read so that a codec's error names the exact field.
        ctx.field = label + "." + k;
        if (k == "position") {
            Vector3 p;
            if (FieldCodec<Vector3>::Read(v, p, ctx)) t->SetLocalPosition(p);
        } else if (k == "rotation") {
            Quaternion q;
            if (FieldCodec<Quaternion>::Read(v, q, ctx)) t->SetLocalRotation(q);
        } else if (k == "scale") {
            Vector3 s;
            float f = 0;
            // A single number scales uniformly: 2 becomes (2, 2, 2).
            if (v.is_number()) {
                if (json_input::ToFloat(v, f))
                    t->SetLocalScale({f, f, f});
                else
                    ctx.Fail("number out of range: " + json_input::Brief(v));
            } else if (FieldCodec<Vector3>::Read(v, s, ctx)) {
                t->SetLocalScale(s);
            }
        } else {
            ctx.Fail("unknown field (position, rotation or scale)");
        }
    }
}

void DocumentBuilder::ReadComponents(const json& list, GameObject* go, const std::string& path) {
    if (!list.is_array()) {
        Fail(path, "components", "expected a list of {\"type\", \"fields\"}, got " + json_input::Brief(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        std::string label = fmt::format("components[{}]", i);
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            Fail(path, label, "expected {\"type\": \"Name\", \"fields\": {...}}, got " + json_input::Brief(c));
            continue;
        }
        std::string typeName = c["type"].get<std::string>();
        // Once the type is known, messages name it instead of the list index.
        label = typeName;
        for (auto& [k, v] : c.items())
            if (k != "type" && k != "fields" && k != "enabled") Fail(path, label + "." + k, "unknown field (type, enabled or fields)");
        if (typeName == "Transform") {
            Fail(path, label, "every object has its Transform; set it with \"transform\"");
            continue;
        }
        const TypeInfo* info = TypeInfo::Find(typeName);
        if (!info) {
            Fail(path, label, fmt::format("unknown component type '{}'", typeName));
            continue;
        }
        std::unique_ptr<Component> comp = info->Create();
        if (!comp) {
            Fail(path, label, fmt::format("component type '{}' is abstract", typeName));
            continue;
        }
        // Applied before Attach, so the object receives the component in its final enabled state.
        if (c.contains("enabled")) {
            if (c["enabled"].is_boolean())
                comp->SetEnabled(c["enabled"].get<bool>());
            else
                Fail(path, label + ".enabled", "expected true or false, got " + json_input::Brief(c["enabled"]));
        }
        // Ownership moves to the object; the raw pointer is kept for queueing fields.
        Component* raw = go->Attach(std::move(comp));
        if (c.contains("fields")) QueueFields(c["fields"], raw, info, path, label);
    }
}

// Field names are checked now, but values wait for ApplyFields, since an id may belong to an
// object that comes later in the document.
void DocumentBuilder::QueueFields(const json& fields, Component* c, const TypeInfo* info, const std::string& path,
                                  const std::string& label) {
    if (!fields.is_object()) {
        Fail(path, label, "expected an object of fields by name, got " + json_input::Brief(fields));
        return;
    }
    for (auto& [name, value] : fields.items()) {
        const FieldInfo* f = info->FindField(name);
        if (!f) {
            Fail(path, label + "." + name, fmt::format("unknown field of {}", info->name));
            continue;
        }
        _pending.push_back({c, f, &value, path, label + "." + name});
    }
}

// Must follow the last BuildNode call: findObject sees only the ids gathered so far. Queued order
// is kept, so when a field is queued twice, the later value is read last.
void DocumentBuilder::ApplyFields() {
    ReadContext ctx;
    ctx.file = _file;
    ctx.errors = &_errors;
    ctx.findObject = [this](const std::string& id) -> GameObject* {
        auto it = _ids.find(id);
        return it == _ids.end() ? nullptr : it->second;
    };
    for (auto& p : _pending) {
        ctx.objectPath = p.objectPath;
        ctx.field = p.label;
        p.field->read(p.component, *p.value, ctx);
    }
    // Drops the pointers into the document, which the caller may release afterwards.
    _pending.clear();
}

// Adapts LoadTemplate to the resource system, which takes no error list: the errors are logged and
// the first is noted as the reason.
std::shared_ptr<void> LoadPrefabAsset(const std::string&, const std::string& path) {
    std::vector<std::string> errors;
    auto p = SceneLoader::LoadTemplate(path, errors);
    for (auto& e : errors) Log::Error(e);
    if (!p) Refusals::Note(path + ".json", errors.empty() ? "refused" : errors.front());
    return p;
}

// The initializer is run for its side effects, registering the template loader and the scene
// builder during static initialization.
const bool g_registered = [] {
    Resources::RegisterErased(std::type_index(typeid(Prefab)), {".json"}, LoadPrefabAsset, "template");
    Runtime::RegisterModule("scenes", [](Runtime&) { SceneManager::SetBuilder(&SceneLoader::BuildScene); }, -100);
    return true;
}();

}  // namespace

Prefab::Prefab() = default;
// Defined here, where Scene is complete, because destroying the owned Scene needs its full type.
Prefab::~Prefab() = default;

GameObject* Prefab::FindById(const std::string& id) const {
    auto it = _ids.find(id);
    return it == _ids.end() ? nullptr : it->second;
}

// JSON null clears the reference. On failure v keeps its old value, and the template's own errors
// come before the summary for this field.
bool FieldCodec<std::shared_ptr<Prefab>>::Read(const json& j, std::shared_ptr<Prefab>& v, ReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (!j.is_string()) return ctx.Fail("expected a template path, got " + json_input::Brief(j));
    std::vector<std::string> errors;
    auto p = SceneLoader::LoadTemplate(j.get<std::string>(), errors);
    if (!p) {
        if (ctx.errors)
            for (auto& e : errors) ctx.errors->push_back(e);
        return ctx.Fail(fmt::format("template '{}' could not be loaded", j.get<std::string>()));
    }
    v = std::move(p);
    return true;
}

bool SceneLoader::ReadJsonFile(const std::string& fullPath, const std::string& file, json& out,
                               std::vector<std::string>& errors) {
    std::string error;
    if (json_input::ParseFile(fullPath, file, out, error)) return true;
    // "file: what" becomes "file: -: -: what", like every other problem of a document.
    std::string what = error.rfind(file + ": ", 0) == 0 ? error.substr(file.size() + 2) : error;
    errors.push_back(fmt::format("{}: -: -: {}", file, what));
    return false;
}

bool SceneLoader::Build(const json& doc, const std::string& file, Scene& scene, Transform* parent,
                        std::vector<std::string>& errors) {
    // Success means no new errors were added, so entries already in the caller's list do not
    // count. On failure, objects built so far stay in the scene.
    size_t before = errors.size();
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        errors.push_back(fmt::format("{}: -: objects: a scene is {{\"objects\": [...]}}", file));
        return false;
    }
    for (auto& [k, v] : doc.items())
        if (k != "objects") errors.push_back(fmt::format("{}: -: {}: unknown field", file, k));
    // Spans both passes, holding Awake back until the fields have been read.
    GameObject::Batch batch;
    DocumentBuilder b(file, errors);
    for (const json& node : doc["objects"]) b.BuildNode(node, scene, parent, "");
    b.ApplyFields();
    return errors.size() == before;
}

bool SceneLoader::BuildScene(const std::string& name, Scene& scene) {
    std::vector<std::string> errors;
    std::string file = "Scenes/" + name + ".json";
    json doc;
    bool ok = false;
    // A scene name is one plain name: "Level1" reads Scenes/Level1.json, while "a/b" is refused
    // before the disk is touched.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        errors.push_back(fmt::format("{}: -: -: not a scene name", file));
    else if (ReadJsonFile(Resources::assetRoot() + "/" + file, file, doc, errors))
        ok = Build(doc, file, scene, nullptr, errors);
    for (auto& e : errors) Log::Error(e);
    if (!errors.empty()) Refusals::Note(file, errors.front());
    return ok && errors.empty();
}

// Returns the shared, cached template or null with the errors appended. A failed template is not
// stored, so the next request reads its file again.
std::shared_ptr<Prefab> SceneLoader::LoadTemplate(const std::string& path, std::vector<std::string>& errors) {
    if (auto cached = Resources::Cached<Prefab>(path)) return cached;
    std::string file = path + ".json";
    auto& loading = LoadingTemplates();
    // Repeats the cycle test from Instance because template fields and the resource system come
    // here directly. A template under construction is not cached yet, so the lookup above cannot
    // find it.
    if (std::find(loading.begin(), loading.end(), path) != loading.end()) {
        std::string chain;
        for (auto it = std::find(loading.begin(), loading.end(), path); it != loading.end(); ++it) chain += *it + " -> ";
        errors.push_back(fmt::format("{}: -: template: template cycle: {}{}", loading.back() + ".json", chain, path));
        return nullptr;
    }
    if (loading.size() >= MAX_TEMPLATE_NESTING) {
        errors.push_back(fmt::format("{}: -: template: templates nested deeper than {} levels", loading.back() + ".json",
                                     MAX_TEMPLATE_NESTING));
        return nullptr;
    }
    std::string full = Resources::FindFile(path, {".json"});
    if (full.empty()) {
        errors.push_back(fmt::format("{}: -: -: no template at '{}' under '{}'", file, path, Resources::assetRoot()));
        return nullptr;
    }
    json doc;
    if (!ReadJsonFile(full, file, doc, errors)) return nullptr;
    if (!doc.is_object()) {
        errors.push_back(fmt::format("{}: -: -: a template is one object tree {{\"name\": ..., ...}}", file));
        return nullptr;
    }
    // Pushed after the early returns, so those leave the list untouched; from here on, control
    // must reach pop_back.
    loading.push_back(path);
    auto prefab = std::make_shared<Prefab>();
    prefab->_path = path;
    // The originals live in a Scene the prefab owns, apart from the scenes that receive copies.
    prefab->_storage = std::make_unique<Scene>("template:" + path);
    size_t before = errors.size();
    {
        // The scope ends the batch and the builder before the template is published.
        GameObject::Batch batch;
        DocumentBuilder b(file, errors);
        prefab->_root = b.BuildNode(doc, *prefab->_storage, nullptr, "", &prefab->_rootActive);
        // Runs while the path is still listed, so a field that refers back to this template is
        // caught as a cycle too.
        b.ApplyFields();
        prefab->_ids = b.ids();
        prefab->_objectCount = static_cast<size_t>(b.objectCount());
    }
    loading.pop_back();
    // Errors from nested templates count as well. Returning null releases the prefab together with
    // its private Scene.
    if (errors.size() != before || !prefab->_root) return nullptr;
    Resources::Store(path, prefab);
    return prefab;
}

}  // namespace engine
