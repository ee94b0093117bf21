#pragma once
// A type as a map key that keeps apart same-named types of different files' anonymous namespaces.
// std::type_index compares type names, and only GCC marks the names of file-local types so that
// they compare by address: under clang, `namespace { struct State; }` in two files would be one
// type. A name that mangles an anonymous namespace ("_GLOBAL__N") is therefore compared by its
// type_info object, which is unique for a file-local type (no other module can name it anyway);
// every other type compares by name, so one type seen from modules with type_info objects of
// their own is still one key.
#include <cstring>
#include <functional>
#include <typeinfo>

namespace engine::detail {

struct TypeKey {
    const std::type_info* info;

    bool local() const { return std::strstr(info->name(), "_GLOBAL__N") != nullptr; }
    bool operator==(const TypeKey& o) const {
        if (info == o.info) return true;
        if (local() || o.local()) return false;
        return *info == *o.info;
    }
};

struct TypeKeyHash {
    size_t operator()(const TypeKey& k) const {
        return k.local() ? std::hash<const void*>{}(k.info) : k.info->hash_code();
    }
};

}  // namespace engine::detail
