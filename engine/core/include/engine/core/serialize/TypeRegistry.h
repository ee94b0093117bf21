#pragma once
// Component types by name and their fields: what scenes, templates and Instantiate read and copy.
//
//   class Mover : public engine::Component {
//       static void Reflect(engine::TypeBuilder<Mover>& b) { b.Field("_moveSpeed", &Mover::_moveSpeed, 5.0f); }
//       float _moveSpeed = 5.0f;
//   };
//   HF_REGISTER_COMPONENT(Mover)               // in the .cpp; HF_REGISTER_COMPONENT(Mover, Base) for a base's fields
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/serialize/FieldCodec.h"

namespace engine {

struct FieldInfo {
    std::string name;
    std::string typeName;        // as messages and docs show it: "float", "Ref<Transform>", "list<int>"
    nlohmann::json defaultValue; // null when the constructor's value is the default
    std::function<bool(Component*, const nlohmann::json&, ReadContext&)> read;
    std::function<nlohmann::json(const Component*)> write;
    std::function<void(const Component* from, Component* to)> copy;
    std::function<void(Component*, const CopyMap&)> remap;  // refs into a copied subtree follow the copy
    std::function<void(Component*)> reset;                  // applies the registered default
};

struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::type_index baseType = std::type_index(typeid(void));
    std::function<std::unique_ptr<Component>()> construct;  // empty for abstract types
    std::function<bool(const Component*)> isInstance;       // this type or derived from it
    std::vector<FieldInfo> fields;                          // own fields only

    const TypeInfo* base() const;
    // A field of this type or of a base, or nullptr.
    const FieldInfo* FindField(const std::string& fieldName) const;
    // Own and inherited fields, bases first.
    std::vector<const FieldInfo*> AllFields() const;
    // A fresh component with registered defaults applied; nullptr for abstract types.
    std::unique_ptr<Component> Create() const;
    // Adds a new component of this type to `go` (Awake follows the usual rules).
    Component* AddTo(GameObject* go) const;

    static const TypeInfo* Find(const std::string& typeName);
    static const TypeInfo* Find(std::type_index type);
    template <class T>
    static const TypeInfo* Of() { return Find(std::type_index(typeid(T))); }
    // The registered type of a live component (by its dynamic type).
    static const TypeInfo* Of(const Component* c);
    static std::vector<const TypeInfo*> All();
    static void Register(std::unique_ptr<TypeInfo> info);
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    // A field read and copied through its member; the constructor's value is the default.
    template <class M, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Field(const char* name, M C::*member) {
        FieldInfo& f = Add(name, FieldCodec<M>::TypeName());
        f.read = [member](Component* c, const nlohmann::json& j, ReadContext& ctx) {
            return FieldCodec<M>::Read(j, static_cast<T*>(c)->*member, ctx);
        };
        f.write = [member](const Component* c) { return FieldCodec<M>::Write(static_cast<const T*>(c)->*member); };
        f.copy = [member](const Component* from, Component* to) {
            static_cast<T*>(to)->*member = static_cast<const T*>(from)->*member;
        };
        f.remap = [member](Component* c, const CopyMap& map) { FieldCodec<M>::Remap(static_cast<T*>(c)->*member, map); };
        return *this;
    }
    // A field with an explicit default, applied to every component the registry creates.
    template <class M, class C, class D>
        requires std::is_base_of_v<C, T> && std::is_convertible_v<D, M>
    TypeBuilder& Field(const char* name, M C::*member, D defaultValue) {
        Field(name, member);
        M def = static_cast<M>(defaultValue);
        FieldInfo& f = _info.fields.back();
        f.defaultValue = FieldCodec<M>::Write(def);
        f.reset = [member, def](Component* c) { static_cast<T*>(c)->*member = def; };
        return *this;
    }
    // A field behind a getter and a setter (engine components whose setters do work).
    template <class G, class S>
    TypeBuilder& Property(const char* name, G getter, S setter) {
        using V = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
        return PropertyAs<FieldCodec<V>>(name, getter, setter);
    }
    // A property read and written through `Codec` instead of the value type's FieldCodec (a value
    // that data spells its own way, such as a mesh by generator name).
    template <class Codec, class G, class S>
    TypeBuilder& PropertyAs(const char* name, G getter, S setter) {
        using V = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
        FieldInfo& f = Add(name, Codec::TypeName());
        f.read = [getter, setter](Component* c, const nlohmann::json& j, ReadContext& ctx) {
            T* t = static_cast<T*>(c);
            V v = std::invoke(getter, *t);
            if (!Codec::Read(j, v, ctx)) return false;
            std::invoke(setter, *t, v);
            return true;
        };
        f.write = [getter](const Component* c) { return Codec::Write(std::invoke(getter, *static_cast<const T*>(c))); };
        f.copy = [getter, setter](const Component* from, Component* to) {
            std::invoke(setter, *static_cast<T*>(to), std::invoke(getter, *static_cast<const T*>(from)));
        };
        f.remap = [getter, setter](Component* c, const CopyMap& map) {
            T* t = static_cast<T*>(c);
            V v = std::invoke(getter, *t);
            if (Codec::Remap(v, map)) std::invoke(setter, *t, v);
        };
        return *this;
    }

private:
    FieldInfo& Add(const char* name, std::string typeName) {
        FieldInfo& f = _info.fields.emplace_back();
        f.name = name;
        f.typeName = std::move(typeName);
        return f;
    }
    TypeInfo& _info;
};

namespace detail {

std::string UnqualifiedName(const char* spelled);

template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) { T::Reflect(b); };

template <class T, class Base>
struct ComponentRegistrar {
    // `reflect` registers the fields of a type that has no Reflect of its own (T::Reflect otherwise).
    explicit ComponentRegistrar(const char* spelled, void (*reflect)(TypeBuilder<T>&) = nullptr) {
        static_assert(std::is_base_of_v<Component, T>, "HF_REGISTER_COMPONENT needs a Component");
        auto info = std::make_unique<TypeInfo>();
        info->name = UnqualifiedName(spelled);
        info->type = std::type_index(typeid(T));
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>, "the Base given to HF_REGISTER_COMPONENT must be a base");
            info->baseType = std::type_index(typeid(Base));
        }
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info->construct = [] { return std::unique_ptr<Component>(new T()); };
        info->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        TypeBuilder<T> b(*info);
        if (reflect) {
            reflect(b);
        } else if constexpr (Reflectable<T>) {
            T::Reflect(b);
        }
        TypeInfo::Register(std::move(info));
    }
};

}  // namespace detail
}  // namespace engine

#define HF_DETAIL_CONCAT2(a, b) a##b
#define HF_DETAIL_CONCAT(a, b) HF_DETAIL_CONCAT2(a, b)
#define HF_DETAIL_REGISTER(T, Base, ...) \
    static const ::engine::detail::ComponentRegistrar<T, Base> HF_DETAIL_CONCAT(hfComponentRegistrar_, __LINE__){#T};
// HF_REGISTER_COMPONENT(Type) or HF_REGISTER_COMPONENT(Type, Base): registers Type by its unqualified name.
#define HF_REGISTER_COMPONENT(...) HF_DETAIL_REGISTER(__VA_ARGS__, void, void)
