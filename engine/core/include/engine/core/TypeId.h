#pragma once
// Component type ids: one record per C++ type for the whole process, whichever shared library
// asks. A lookup by type compares record pointers, and an "is-a" question for a base class is a
// table read once it has been answered: RTTI across shared libraries compares type names as
// strings, so it runs once per pair of types instead of once per component visited.
//
// Scene lookups (GetComponent and friends) run on the main thread, like every other scene access;
// the tables here are filled there too.
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Collider;
class Component;

namespace detail {

struct TypeRecord {
    uint32_t index = 0;                          // dense, from 0, in order of first use
    const std::type_info* type = nullptr;        // the first asker's type_info
    bool (*isInstance)(const Component*) = nullptr;  // the dynamic test; set by TypeIdOf<T>
    uint64_t lookupGeneration = 0;               // see FindObject.h; only watched types move
    bool watched = false;                        // a lookup cache reads lookupGeneration
    // False once it is known that the type overrides neither trigger callback, so the physics
    // scene need not call them (types first met only at run time stay true).
    bool triggerCallbacks = true;
    std::vector<int8_t> isA;                     // by target index: 0 not known yet, 1 yes, -1 no
};

// The record of `type`: the same for every module (the platform's type equality decides, so
// types local to a file stay apart).
TypeRecord& InternType(const std::type_info& type, bool (*isInstance)(const Component*));
// The record of a component's own (most derived) type.
TypeRecord& TypeOfObject(const Component& c);
// Answers and remembers whether records of `concrete` are `target`s (`sample` is one of them).
bool FillIsA(TypeRecord& concrete, const TypeRecord& target, const Component& sample);

// Whether T, or a class between it and Component, overrides OnTriggerEnter or OnTriggerExit. An
// override this cannot see (private, overloaded, from a second base) counts as one.
template <class T>
constexpr bool OverridesTriggerCallbacks() {
    if constexpr (requires {
                      &T::OnTriggerEnter;
                      &T::OnTriggerExit;
                  })
        return !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider*)> ||
               !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider*)>;
    else
        return true;
}

template <class T>
bool IsInstance(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}

// Whether a component of record `own` is a `target`.
inline bool IsA(TypeRecord& own, const TypeRecord& target, const Component& c) {
    if (&own == &target) return true;
    const int8_t known = target.index < own.isA.size() ? own.isA[target.index] : int8_t{0};
    return known != 0 ? known > 0 : FillIsA(own, target, c);
}

}  // namespace detail

// The record of T. Each module keeps its own pointer to it; all of them point at one record.
template <class T>
detail::TypeRecord& TypeIdOf() {
    static detail::TypeRecord& record = []() -> detail::TypeRecord& {
        detail::TypeRecord& r = detail::InternType(typeid(T), &detail::IsInstance<T>);
        if constexpr (!detail::OverridesTriggerCallbacks<T>()) r.triggerCallbacks = false;
        return r;
    }();
    return record;
}

}  // namespace engine
