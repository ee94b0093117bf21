#pragma once
// FieldCodec<T>: how one field type reads from scene JSON, writes back, and follows a copy.
// Specialise it (TypeName, Read, Write, Remap) to make another type usable as a field.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"
#include "engine/core/serialize/JsonInput.h"

namespace engine {

class GameObject;
class Component;

// Original object -> its copy, for every object and component of a copied subtree.
using CopyMap = std::unordered_map<const Object*, Object*>;

// Where a value is being read and where its problems go ("file: object path: field: what is wrong").
class ReadContext {
public:
    std::string file;
    std::string objectPath;
    std::string field;
    std::vector<std::string>* errors = nullptr;
    // Objects by id for references; empty when references cannot be resolved here.
    std::function<GameObject*(const std::string& id)> findObject;

    // Records a problem with the current field; returns false so codecs can `return ctx.Fail(...)`.
    bool Fail(const std::string& what);
    // What a Ref<T> field needs: the label of T, whether T is GameObject, a type test and the
    // component to take when the reference names only an object.
    struct RefTarget {
        std::string typeLabel;
        bool isGameObject = false;
        bool (*accepts)(const Object*) = nullptr;
        Object* (*pick)(GameObject*) = nullptr;
    };
    // Resolves "id" or "id:Type"; nullptr after a recorded problem.
    Object* ResolveRef(const std::string& ref, const RefTarget& target);
};

namespace detail {
// The registered name of a component type, else the unqualified C++ name.
std::string TypeLabel(std::type_index type);
GameObject* AsGameObject(Object* o);
Object* FirstComponentOf(GameObject* go, bool (*accepts)(const Object*));
bool ReadFloats(const nlohmann::json& j, float* out, size_t n, ReadContext& ctx, const char* what);
// Names of an enum's values, registered with RegisterEnum.
using EnumTable = std::vector<std::pair<std::string, int64_t>>;
EnumTable* FindEnumTable(std::type_index type);
void SetEnumTable(std::type_index type, EnumTable table);
}  // namespace detail

// Lets enum fields be written by name in scenes: RegisterEnum<Ease>({{"Linear", Ease::Linear}, ...}).
template <class E>
void RegisterEnum(std::initializer_list<std::pair<const char*, E>> names) {
    detail::EnumTable t;
    for (auto& [n, v] : names) t.emplace_back(n, static_cast<int64_t>(v));
    detail::SetEnumTable(std::type_index(typeid(E)), std::move(t));
}

// The same for an enum whose values run from `first` to `last` and that names each itself:
// RegisterEnum(Ease::Unset, Ease::InOutBounce, EaseName).
template <class E, class NameOf>
void RegisterEnum(E first, E last, NameOf nameOf) {
    detail::EnumTable t;
    for (auto i = static_cast<int64_t>(first); i <= static_cast<int64_t>(last); ++i)
        t.emplace_back(std::string(nameOf(static_cast<E>(i))), i);
    detail::SetEnumTable(std::type_index(typeid(E)), std::move(t));
}

template <class T, class = void>
struct FieldCodec;

// Value types without references share the no-op remap.
struct PlainCodec {
    template <class V>
    static bool Remap(V&, const CopyMap&) { return false; }
};

template <>
struct FieldCodec<bool> : PlainCodec {
    static std::string TypeName() { return "bool"; }
    static bool Read(const nlohmann::json& j, bool& v, ReadContext& ctx) {
        if (!j.is_boolean()) return ctx.Fail("expected true or false, got " + json_input::Brief(j));
        v = j.get<bool>();
        return true;
    }
    static nlohmann::json Write(bool v) { return v; }
};

template <>
struct FieldCodec<int> : PlainCodec {
    static std::string TypeName() { return "int"; }
    static bool Read(const nlohmann::json& j, int& v, ReadContext& ctx);
    static nlohmann::json Write(int v) { return v; }
};

template <>
struct FieldCodec<float> : PlainCodec {
    static std::string TypeName() { return "float"; }
    static bool Read(const nlohmann::json& j, float& v, ReadContext& ctx) {
        if (!j.is_number()) return ctx.Fail("expected a number, got " + json_input::Brief(j));
        if (!json_input::ToFloat(j, v)) return ctx.Fail("number out of range: " + json_input::Brief(j));
        return true;
    }
    static nlohmann::json Write(float v) { return v; }
};

template <>
struct FieldCodec<std::string> : PlainCodec {
    static std::string TypeName() { return "string"; }
    static bool Read(const nlohmann::json& j, std::string& v, ReadContext& ctx) {
        if (!j.is_string()) return ctx.Fail("expected a string, got " + json_input::Brief(j));
        v = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vector2> : PlainCodec {
    static std::string TypeName() { return "Vector2"; }
    static bool Read(const nlohmann::json& j, Vector2& v, ReadContext& ctx) {
        float f[2];
        if (!detail::ReadFloats(j, f, 2, ctx, "[x, y]")) return false;
        v = {f[0], f[1]};
        return true;
    }
    static nlohmann::json Write(Vector2 v) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vector3> : PlainCodec {
    static std::string TypeName() { return "Vector3"; }
    static bool Read(const nlohmann::json& j, Vector3& v, ReadContext& ctx) {
        float f[3];
        if (!detail::ReadFloats(j, f, 3, ctx, "[x, y, z]")) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static nlohmann::json Write(Vector3 v) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldCodec<Vector4> : PlainCodec {
    static std::string TypeName() { return "Vector4"; }
    static bool Read(const nlohmann::json& j, Vector4& v, ReadContext& ctx) {
        float f[4];
        if (!detail::ReadFloats(j, f, 4, ctx, "[x, y, z, w]")) return false;
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static nlohmann::json Write(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
};

// Euler degrees [x, y, z] (applied Z, X, Y) or the components [x, y, z, w].
template <>
struct FieldCodec<Quaternion> : PlainCodec {
    static std::string TypeName() { return "Quaternion"; }
    static bool Read(const nlohmann::json& j, Quaternion& v, ReadContext& ctx);
    static nlohmann::json Write(Quaternion v) {
        Vector3 e = v.eulerAngles();
        return {e.x, e.y, e.z};
    }
};

// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
template <>
struct FieldCodec<Color> : PlainCodec {
    static std::string TypeName() { return "Color"; }
    static bool Read(const nlohmann::json& j, Color& v, ReadContext& ctx);
    static nlohmann::json Write(Color v) { return {v.r, v.g, v.b, v.a}; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCodec {
    static std::string TypeName() { return detail::TypeLabel(std::type_index(typeid(E))); }
    static bool Read(const nlohmann::json& j, E& v, ReadContext& ctx) {
        const detail::EnumTable* t = detail::FindEnumTable(std::type_index(typeid(E)));
        if (j.is_string() && t) {
            for (auto& [n, value] : *t)
                if (n == j.get_ref<const std::string&>()) {
                    v = static_cast<E>(value);
                    return true;
                }
            std::string names;
            for (auto& [n, value] : *t) names += (names.empty() ? "" : ", ") + n;
            return ctx.Fail("unknown " + TypeName() + " value " + json_input::Brief(j) + " (one of: " + names + ")");
        }
        int64_t i = 0;
        if (json_input::ToInt(j, INT32_MIN, INT32_MAX, i)) {
            // A number must be one of the named values where the enum has names.
            bool named = !t;
            for (size_t k = 0; t && k < t->size() && !named; ++k) named = (*t)[k].second == i;
            if (!named) return ctx.Fail("no " + TypeName() + " has the value " + json_input::Brief(j));
            v = static_cast<E>(i);
            return true;
        }
        return ctx.Fail("expected a " + TypeName() + " name, got " + json_input::Brief(j));
    }
    static nlohmann::json Write(E v) {
        if (const detail::EnumTable* t = detail::FindEnumTable(std::type_index(typeid(E))))
            for (auto& [n, value] : *t)
                if (value == static_cast<int64_t>(v)) return n;
        return static_cast<int64_t>(v);
    }
};

// "id" (the object, or its first component of the field's type) or "id:Type"; null for none.
template <class T>
struct FieldCodec<Ref<T>> {
    static std::string TypeName() { return "Ref<" + Label() + ">"; }
    static bool Read(const nlohmann::json& j, Ref<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (!j.is_string() && !j.is_number_integer())
            return ctx.Fail("expected a reference (\"id\" or \"id:Type\"), got " + json_input::Brief(j));
        std::string ref = j.is_string() ? j.get<std::string>() : std::to_string(j.get<int64_t>());
        Object* o = ctx.ResolveRef(ref, Target());
        if (!o) return false;
        v = dynamic_cast<T*>(o);
        return true;
    }
    static nlohmann::json Write(const Ref<T>& v) {
        return v ? nlohmann::json(v->GetInstanceID()) : nlohmann::json(nullptr);
    }
    static bool Remap(Ref<T>& v, const CopyMap& map) {
        T* p = v.get();
        if (!p) return false;
        auto it = map.find(p);
        if (it == map.end()) return false;
        v = dynamic_cast<T*>(it->second);
        return true;
    }

private:
    static std::string Label() { return detail::TypeLabel(std::type_index(typeid(T))); }
    static ReadContext::RefTarget Target() {
        ReadContext::RefTarget t;
        t.typeLabel = Label();
        t.isGameObject = std::is_same_v<T, GameObject>;
        t.accepts = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
        if constexpr (!std::is_same_v<T, GameObject>)
            t.pick = [](GameObject* go) -> Object* {
                return detail::FirstComponentOf(go, [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; });
            };
        return t;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string TypeName() { return "list<" + FieldCodec<T>::TypeName() + ">"; }
    static bool Read(const nlohmann::json& j, std::vector<T>& v, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Fail("expected a list, got " + json_input::Brief(j));
        std::vector<T> out(j.size());
        bool ok = true;
        std::string field = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            T item{};
            if (FieldCodec<T>::Read(j[i], item, ctx))
                out[i] = std::move(item);
            else
                ok = false;
        }
        ctx.field = field;
        if (ok) v = std::move(out);
        return ok;
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& x : v) a.push_back(FieldCodec<T>::Write(x));
        return a;
    }
    static bool Remap(std::vector<T>& v, const CopyMap& map) {
        bool any = false;
        for (auto& x : v) any = FieldCodec<T>::Remap(x, map) || any;
        return any;
    }
};

}  // namespace engine
