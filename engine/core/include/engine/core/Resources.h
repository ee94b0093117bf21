#pragma once
// Resources: assets by path without extension, relative to the asset root (first under
// <root>/Resources/, then <root>/). Typed: a path that holds another type gives nullptr and a log
// line. Loaded assets are cached per runtime. Loaders for textures, clips... register themselves.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/serialize/FieldCodec.h"

namespace engine {

class Resources {
public:
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& fullPath, const std::string& path)>;

    // The asset of type T at `path` ("SE/common_button", "Prefabs/Mover"), or nullptr.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path));
    }
    // Makes T loadable from files with these extensions (".png"); `typeName` shows in messages.
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions, Loader<T> loader, std::string typeName = {}) {
        RegisterErased(std::type_index(typeid(T)), std::move(extensions),
                       [loader = std::move(loader)](const std::string& full, const std::string& path) {
                           return std::static_pointer_cast<void>(loader(full, path));
                       },
                       std::move(typeName));
    }
    // The cached T at `path` without loading, or nullptr.
    template <class T>
    static std::shared_ptr<T> Cached(const std::string& path) {
        return std::static_pointer_cast<T>(CachedErased(std::type_index(typeid(T)), path));
    }
    template <class T>
    static void Store(const std::string& path, std::shared_ptr<T> asset) {
        StoreErased(std::type_index(typeid(T)), path, std::move(asset));
    }

    // The current runtime's asset root (options().assetRoot).
    static std::string assetRoot();
    // An asset root for a program started as argv0: $HF_ASSETS, next to the binary, above it, or
    // the source tree; empty when none holds assets/Scenes.
    static std::string FindAssetRoot(const char* argv0);
    // The file for `path` with one of `extensions` under the asset root, or empty.
    static std::string FindFile(const std::string& path, const std::vector<std::string>& extensions);
    // The path a cached asset was loaded from, or empty.
    static std::string PathOf(const void* asset);
    // Drops the cache (assets still held elsewhere stay alive).
    static void UnloadAll();

    using ErasedLoader = std::function<std::shared_ptr<void>(const std::string& fullPath, const std::string& path)>;
    static std::shared_ptr<void> LoadErased(std::type_index type, const std::string& path);
    static void RegisterErased(std::type_index type, std::vector<std::string> extensions, ErasedLoader loader,
                               std::string typeName);
    static std::shared_ptr<void> CachedErased(std::type_index type, const std::string& path);
    static void StoreErased(std::type_index type, const std::string& path, std::shared_ptr<void> asset);
};

// A field holding an asset: its path in scenes ("Sprites/leaf"), loaded when the scene loads.
template <class T>
struct FieldCodec<std::shared_ptr<T>> : PlainCodec {
    static std::string TypeName() { return detail::TypeLabel(std::type_index(typeid(T))) + " asset"; }
    static bool Read(const nlohmann::json& j, std::shared_ptr<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (!j.is_string()) return ctx.Fail("expected an asset path, got " + j.dump());
        auto a = Resources::Load<T>(j.get<std::string>());
        if (!a) return ctx.Fail("no " + detail::TypeLabel(std::type_index(typeid(T))) + " at " + j.dump());
        v = std::move(a);
        return true;
    }
    static nlohmann::json Write(const std::shared_ptr<T>& v) {
        std::string p = v ? Resources::PathOf(v.get()) : std::string();
        return p.empty() ? nlohmann::json(nullptr) : nlohmann::json(p);
    }
};

}  // namespace engine

#include "engine/core/serialize/Prefab.h"
