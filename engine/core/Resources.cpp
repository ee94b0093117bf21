/*
 * Finds, loads and caches assets by type and by a path without extension, relative to the asset
 * root. Loaders are registered per type in a process-wide list. LoadErased checks the path, looks
 * in the runtime's cache, searches the disk with the loader's extensions and caches what the
 * loader returns. StoreErased fills the same cache, so LoadErased can return an asset that has no
 * file. FindAssetRoot needs no runtime; it recognises the folder by its Scenes directory.
 */
#include "engine/core/Resources.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TextAsset.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct LoaderEntry {
    std::type_index type;
    std::vector<std::string> extensions;
    Resources::ErasedLoader load;
    std::string typeName;
};
// A function-local static is built on first use, so loaders can register during static
// initialization in whatever order the source files run theirs.
std::vector<LoaderEntry>& Loaders() {
    static std::vector<LoaderEntry> v;
    return v;
}
// Use the result before registering another loader: the vector may move its entries when it grows.
const LoaderEntry* LoaderFor(std::type_index t) {
    for (auto& l : Loaders())
        if (l.type == t) return &l;
    return nullptr;
}

// One per runtime, so a test's assets never leak into the next.
struct ResourceCache {
    // Keyed by type as well as path, so assets of different types can share one path.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets;
    // The reverse lookup for PathOf, by the asset's address.
    std::unordered_map<const void*, std::string> paths;
};
ResourceCache* Cache() { return &Runtime::Get().Service<ResourceCache>(); }

// Asset paths come from data files: keep them relative and inside the root.
bool SafeRelative(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
    // Whole components are compared: "a..b" passes, while "a/../b" is refused although it stays
    // inside.
    for (auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::shared_ptr<void> LoadText(const std::string& full, const std::string& path) {
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        Log::Error(fmt::format("Resources: '{}' cannot be read", full));
        return nullptr;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return std::make_shared<TextAsset>(path, ss.str());
}

const bool g_textLoader = [] {
    Resources::RegisterErased(std::type_index(typeid(TextAsset)), {".txt", ".json", ".csv", ".xml", ".md", ".yaml", ".bytes"},
                              LoadText, "TextAsset");
    return true;
}();

}  // namespace

std::string Resources::assetRoot() { return Runtime::Get().options().assetRoot; }

// The folder counts before the extension. For "ui/menu" with .txt and .json the order is
// Resources/ui/menu.txt, Resources/ui/menu.json, ui/menu.txt, ui/menu.json.
std::string Resources::FindFile(const std::string& path, const std::vector<std::string>& extensions) {
    if (!SafeRelative(path)) return {};
    fs::path root = assetRoot();
    for (const fs::path& dir : {root / "Resources", root})
        for (auto& ext : extensions)
            if (fs::path p = dir / (path + ext); IsFile(p)) return p.string();
    return {};
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, const std::string& path) {
    const LoaderEntry* loader = LoaderFor(type);
    if (!loader) {
        Log::Error(fmt::format("Resources: no loader for assets of type {}", detail::TypeLabel(type)));
        return nullptr;
    }
    if (!SafeRelative(path)) {
        Log::Error(fmt::format("Resources: '{}' is not a path inside the asset folder", path));
        return nullptr;
    }
    ResourceCache* cache = Cache();
    if (cache)
        if (auto it = cache->assets.find({type, path}); it != cache->assets.end()) return it->second;
    std::string full = FindFile(path, loader->extensions);
    if (full.empty()) {
        // This search only serves the message: it tells a path that holds another type of asset
        // from one that holds nothing.
        for (auto& other : Loaders())
            if (other.type != type && !FindFile(path, other.extensions).empty()) {
                Log::Error(fmt::format("Resources: '{}' holds a {}, not a {}", path, other.typeName, loader->typeName));
                return nullptr;
            }
        Log::Warning(fmt::format("Resources: no {} at '{}' under '{}'", loader->typeName, path, assetRoot()));
        return nullptr;
    }
    std::shared_ptr<void> asset = loader->load(full, path);
    // A failed load is not cached, so the next call tries the disk again.
    if (asset && cache) {
        cache->assets[{type, path}] = asset;
        cache->paths[asset.get()] = path;
    }
    return asset;
}

void Resources::RegisterErased(std::type_index type, std::vector<std::string> extensions, ErasedLoader loader,
                               std::string typeName) {
    if (typeName.empty()) typeName = detail::TypeLabel(type);
    // Registering a type again replaces its entry in place, so the last loader wins.
    for (auto& l : Loaders())
        if (l.type == type) {
            l = {type, std::move(extensions), std::move(loader), std::move(typeName)};
            return;
        }
    Loaders().push_back({type, std::move(extensions), std::move(loader), std::move(typeName)});
}

std::shared_ptr<void> Resources::CachedErased(std::type_index type, const std::string& path) {
    ResourceCache* cache = Cache();
    if (!cache) return nullptr;
    auto it = cache->assets.find({type, path});
    return it == cache->assets.end() ? nullptr : it->second;
}

void Resources::StoreErased(std::type_index type, const std::string& path, std::shared_ptr<void> asset) {
    ResourceCache* cache = Cache();
    if (!cache || !asset) return;
    // The address has to be read before the next line moves the pointer away.
    cache->paths[asset.get()] = path;
    cache->assets[{type, path}] = std::move(asset);
}

std::string Resources::PathOf(const void* asset) {
    ResourceCache* cache = Cache();
    if (!cache) return {};
    auto it = cache->paths.find(asset);
    return it == cache->paths.end() ? std::string() : it->second;
}

void Resources::UnloadAll() {
    if (ResourceCache* cache = Cache()) {
        // Moved out first: destroying a template may reach back into the cache.
        auto assets = std::move(cache->assets);
        cache->assets.clear();
        // The old assets are released at the end of this block, when both maps are already empty.
        // One still shared elsewhere lives on, but PathOf no longer knows it.
        cache->paths.clear();
    }
}

std::string Resources::FindAssetRoot(const char* argv0) {
    auto holdsAssets = [](const fs::path& p) {
        std::error_code ec;
        return fs::is_directory(p / "Scenes", ec);
    };
    // A value that names no folder with Scenes in it is ignored, and the search goes on.
    if (const char* env = std::getenv("HF_ASSETS"); env && *env && holdsAssets(env)) return env;
    std::vector<fs::path> starts;
    std::error_code ec;
    if (fs::path self = fs::read_symlink("/proc/self/exe", ec); !ec) starts.push_back(self.parent_path());
    if (argv0 && *argv0) {
        fs::path a = fs::absolute(argv0, ec);
        if (!ec) starts.push_back(a.parent_path());
    }
#ifdef HF_ASSETS_FROM_BIN
    // An installed program: <prefix>/bin/hayfield with <prefix>/share/hayfield/assets.
    for (const fs::path& s : starts)
        if (holdsAssets(s / HF_ASSETS_FROM_BIN)) return (s / HF_ASSETS_FROM_BIN).lexically_normal().string();
#endif
    for (const fs::path& s : starts) {
        fs::path d = s;
        // Four levels at most: from /w/build/bin it tries assets in /w/build/bin, /w/build, /w and
        // /. The root is its own parent, which ends the walk early.
        for (int up = 0; up < 4 && !d.empty(); ++up, d = d.parent_path()) {
            if (holdsAssets(d / "assets")) return (d / "assets").string();
            if (d == d.parent_path()) break;
        }
    }
    // This file sits at <source>/engine/core/; a build run from anywhere still finds the tree.
    fs::path source = fs::path(__FILE__).parent_path().parent_path().parent_path();
    // A relative __FILE__ would depend on the working directory, so it is not used.
    if (source.is_absolute() && holdsAssets(source / "assets")) return (source / "assets").string();
    return {};
}

}  // namespace engine
