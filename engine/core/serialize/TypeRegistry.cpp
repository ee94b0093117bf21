/*
 * Keeps the process-wide registry of component types and enum tables, and turns JSON values into
 * field values. Register fills two indexes over the same TypeInfo objects. Lookups by name or C++
 * type, base-class walks and component creation all read from them, so a type must be registered
 * before it can be found. The codecs report bad input through ReadContext::Fail, and ResolveRef
 * uses the registry to turn a textual reference into a live object.
 */
#include "engine/core/serialize/TypeRegistry.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfo>> byName;
    // Non-owning pointers to the objects held by byName, so an entry must not outlive its
    // counterpart there.
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<std::type_index, detail::EnumTable> enums;
};
Registry& R() {
    // Built on the first call, so code that registers during static initialisation finds a ready
    // registry whatever the order of the source files.
    static Registry r;
    return r;
}
}  // namespace

// A baseType of void marks the end of the chain. The base is looked up on each call, so it may be
// registered after the derived type; until then this returns null and the chain stops here.
const TypeInfo* TypeInfo::base() const {
    if (baseType == std::type_index(typeid(void))) return nullptr;
    return Find(baseType);
}

// Searches from the most derived type towards the base, so a derived field hides a base field of
// the same name.
const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const FieldInfo& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    // Inserting at the front reverses the walk: for C deriving from B deriving from A the chain
    // becomes A, B, C, and base fields come first in the result.
    for (const TypeInfo* t = this; t; t = t->base()) chain.insert(chain.begin(), t);
    std::vector<const FieldInfo*> out;
    for (const TypeInfo* t : chain)
        for (const FieldInfo& f : t->fields) out.push_back(&f);
    return out;
}

std::unique_ptr<Component> TypeInfo::Create() const {
    if (!construct) return nullptr;
    std::unique_ptr<Component> c = construct();
    c->_typeInfo = this;
    // Resets run base first, so where a base and a derived field touch the same member, the
    // derived one has the last word.
    for (const FieldInfo* f : AllFields())
        if (f->reset) f->reset(c.get());
    return c;
}

Component* TypeInfo::AddTo(GameObject* go) const {
    std::unique_ptr<Component> c = Create();
    if (!c) return nullptr;
    return go->Attach(std::move(c));
}

const TypeInfo* TypeInfo::Find(const std::string& typeName) {
    auto& r = R();
    auto it = r.byName.find(typeName);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeInfo::Find(std::type_index type) {
    auto& r = R();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

// Falls back to the dynamic type when the component carries no type info, which Create would have
// set. The result is null if that type isn't registered.
const TypeInfo* TypeInfo::Of(const Component* c) {
    if (!c) return nullptr;
    if (c->typeInfo()) return c->typeInfo();
    return Find(std::type_index(typeid(*c)));
}

std::vector<const TypeInfo*> TypeInfo::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : R().byName) out.push_back(t.get());
    return out;
}

void TypeInfo::Register(std::unique_ptr<TypeInfo> info) {
    auto& r = R();
    if (r.byName.count(info->name)) {
        Log::Error(fmt::format("component type '{}' is registered twice; the first registration stays", info->name));
        return;
    }
    // A repeated field name is only logged; the type is still registered with both entries, and
    // FindField returns the earlier one.
    for (size_t i = 0; i < info->fields.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            if (info->fields[i].name == info->fields[k].name)
                Log::Error(fmt::format("component type '{}' registers field '{}' twice", info->name, info->fields[i].name));
    // Must come before the next line, which moves info into byName and leaves it null.
    r.byType[info->type] = info.get();
    r.byName[info->name] = std::move(info);
}

// ---- field codecs ----

bool ReadContext::Fail(const std::string& what) {
    if (errors)
        errors->push_back(fmt::format("{}: {}: {}: {}", file, objectPath.empty() ? "-" : objectPath,
                                      field.empty() ? "-" : field, what));
    return false;
}

// Accepts "id" or "id:Type" and returns null after reporting a failure. The target decides whether
// the object itself or one of its components is wanted.
Object* ReadContext::ResolveRef(const std::string& ref, const RefTarget& target) {
    if (!findObject) {
        Fail("references cannot be resolved here");
        return nullptr;
    }
    std::string id = ref, typeName;
    // Splits at the last colon, so an id may contain colons itself: "a:b:Transform" gives id "a:b"
    // and type "Transform".
    if (auto colon = ref.rfind(':'); colon != std::string::npos) {
        id = ref.substr(0, colon);
        typeName = ref.substr(colon + 1);
    }
    GameObject* go = findObject(id);
    if (!go) {
        Fail(fmt::format("dangling reference '{}': no object with id '{}'", ref, id));
        return nullptr;
    }
    if (target.isGameObject) {
        if (!typeName.empty()) {
            Fail(fmt::format("wrong-typed reference '{}': the field takes a GameObject, not a {}", ref, typeName));
            return nullptr;
        }
        return go;
    }
    // With no type named, the target's own pick function chooses the component.
    if (typeName.empty()) {
        Object* c = target.pick ? target.pick(go) : nullptr;
        if (!c) Fail(fmt::format("wrong-typed reference '{}': object '{}' has no {}", ref, go->name(), target.typeLabel));
        return c;
    }
    Component* named = nullptr;
    // Transform is fetched from the object directly and needs no registry entry.
    if (typeName == "Transform") {
        named = go->transform();
    } else if (const TypeInfo* t = TypeInfo::Find(typeName)) {
        for (auto& c : go->components())
            if (t->isInstance(c.get())) {
                named = c.get();
                break;
            }
    } else {
        Fail(fmt::format("reference '{}' names unknown component type '{}'", ref, typeName));
        return nullptr;
    }
    if (!named) {
        Fail(fmt::format("dangling reference '{}': object '{}' has no {}", ref, go->name(), typeName));
        return nullptr;
    }
    // The named type exists on the object, but the field may want another one, so the check
    // against the target comes last.
    if (!target.accepts(named)) {
        Fail(fmt::format("wrong-typed reference '{}': a {} is not a {}", ref, typeName, target.typeLabel));
        return nullptr;
    }
    return named;
}

namespace detail {

std::string UnqualifiedName(const char* spelled) {
    std::string s = spelled;
    if (auto p = s.rfind("::"); p != std::string::npos) s = s.substr(p + 2);
    return s;
}

std::string TypeLabel(std::type_index type) {
    if (type == std::type_index(typeid(GameObject))) return "GameObject";
    if (type == std::type_index(typeid(Transform))) return "Transform";
    if (const TypeInfo* t = TypeInfo::Find(type)) return t->name;
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string s = (status == 0 && d) ? d : type.name();
    // The demangler returns a malloc'd buffer, or null on failure, which free accepts. The text
    // was already copied into s.
    std::free(d);
    return UnqualifiedName(s.c_str());
}

GameObject* AsGameObject(Object* o) { return dynamic_cast<GameObject*>(o); }

Object* FirstComponentOf(GameObject* go, bool (*accepts)(const Object*)) {
    for (auto& c : go->components())
        if (!c->IsDestroying() && accepts(c.get())) return c.get();
    return nullptr;
}

// Requires exactly n numbers and room for n in out. Elements before a bad one are already written
// on failure, so the codecs below read into a local array and leave their target untouched.
bool ReadFloats(const nlohmann::json& j, float* out, size_t n, ReadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != n) return ctx.Fail(fmt::format("expected {}, got {}", what, json_input::Brief(j)));
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return ctx.Fail(fmt::format("expected {}, got {}", what, json_input::Brief(j)));
        if (!json_input::ToFloat(j[i], out[i])) return ctx.Fail("number out of range: " + json_input::Brief(j[i]));
    }
    return true;
}

EnumTable* FindEnumTable(std::type_index type) {
    auto& e = R().enums;
    auto it = e.find(type);
    return it == e.end() ? nullptr : &it->second;
}

void SetEnumTable(std::type_index type, EnumTable table) { R().enums[type] = std::move(table); }

}  // namespace detail

bool FieldCodec<int>::Read(const nlohmann::json& j, int& v, ReadContext& ctx) {
    if (j.is_number_integer()) {
        int64_t x = j.get<int64_t>();
        if (x < INT32_MIN || x > INT32_MAX) return ctx.Fail("integer out of range: " + json_input::Brief(j));
        v = static_cast<int>(x);
        return true;
    }
    if (j.is_number_unsigned()) return ctx.Fail("integer out of range: " + json_input::Brief(j));
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Whole-valued floats pass, so 3.0 reads as 3 while 3.5 is refused. The range test
        // precedes the cast because converting an out-of-range double to int is undefined.
        if (std::floor(d) == d && d >= INT32_MIN && d <= INT32_MAX) {
            v = static_cast<int>(d);
            return true;
        }
    }
    return ctx.Fail("expected an integer, got " + json_input::Brief(j));
}

bool FieldCodec<Quaternion>::Read(const nlohmann::json& j, Quaternion& v, ReadContext& ctx) {
    const char* what = "Euler degrees [x, y, z] or [x, y, z, w]";
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return ctx.Fail(fmt::format("expected {}, got {}", what, json_input::Brief(j)));
    float f[4] = {0, 0, 0, 1};
    if (!detail::ReadFloats(j, f, j.size(), ctx, what)) return false;
    if (j.size() == 3) {
        v = Quaternion::Euler(f[0], f[1], f[2]);
        return true;
    }
    Quaternion q{f[0], f[1], f[2], f[3]};
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Stops a division by zero or nearly zero in the normalisation below, which turns [0, 0, 0, 2]
    // into [0, 0, 0, 1].
    if (len < 1e-6f) return ctx.Fail("a rotation of length zero: " + json_input::Brief(j));
    v = {q.x / len, q.y / len, q.z / len, q.w / len};
    return true;
}

bool FieldCodec<Color>::Read(const nlohmann::json& j, Color& v, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // Checking every digit here means stoi below can't throw or stop halfway through a pair.
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!hex) return ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + json_input::Brief(j));
        // Maps two hex digits to 0..1: in "#FF800080", byte(1) is 255 / 255 = 1 and byte(3) is 128
        // / 255, about 0.502.
        auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
        v = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return true;
    }
    const char* what = "a colour \"#RRGGBB[AA]\" or [r, g, b, a]";
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return ctx.Fail(fmt::format("expected {}, got {}", what, json_input::Brief(j)));
    // The preset 1 makes a three-number colour opaque, matching the "#RRGGBB" form.
    float f[4] = {0, 0, 0, 1};
    if (!detail::ReadFloats(j, f, j.size(), ctx, what)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

}  // namespace engine
