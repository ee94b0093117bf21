/*
 * Loads built-in assets by path in three ways: as a stated type, as whichever kind is found first,
 * or as a list of sprites. The untyped Load tries one kind after another and returns the hit with
 * its type attached, so that LoadedAsset::As can check it before casting. LoadSpriteAll treats a
 * folder as a sheet and otherwise falls back to a single image. The load type never changes where
 * an asset comes from; it only shows up in the missing-sprites text.
 */
#include "game/framework/NelResourceCommon.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/TextAsset.h"
#include "engine/core/serialize/Prefab.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace hayfield {

namespace fs = std::filesystem;
using ALT = AssetLoadType;

namespace {

// The recorded type is exactly T, and As compares for equality, so an asset found as Texture2D is
// not returned by As for the base Texture.
template <class T>
LoadedAsset Erased(const std::string& path) {
    auto a = engine::Resources::Load<T>(path);
    return {a, std::type_index(typeid(T))};
}

// The folder for a sheet path under the resource roots, or empty; paths stay inside the root.
fs::path SheetFolder(const std::string& path) {
    // An absolute path would replace the root when joined with the / operator, so it is refused,
    // as are backslashes.
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return {};
    // Comparing whole path components refuses "a/../b" but still accepts a name such as "a..b".
    for (auto& part : fs::path(path))
        if (part == "..") return {};
    fs::path root = engine::Resources::assetRoot();
    std::error_code ec;
    // The Resources folder wins over the root itself: "Sprites/Skin" is looked up as
    // Resources/Sprites/Skin first, then as Sprites/Skin. With the error code, a failed check
    // counts as no folder instead of throwing.
    for (const fs::path& dir : {root / "Resources" / path, root / path})
        if (fs::is_directory(dir, ec)) return dir;
    return {};
}

}  // namespace

LoadedAsset NelResourceCommon::Load(const std::string& path, ALT) {
    // Kinds in the order a file is most likely meant; a path holding none of them gives empty.
    const std::function<LoadedAsset(const std::string&)> kinds[] = {
        Erased<engine::Prefab>, Erased<engine::Material>, Erased<engine::Sprite>, Erased<engine::Texture2D>,
        Erased<engine::AudioClip>, Erased<engine::TextAsset>};
    // The first kind that loads ends the search, so the array order decides the result when a path
    // could match several, for example a material and a texture with the same name.
    for (auto& load : kinds) {
        std::vector<engine::Log::Entry> lines;
        LoadedAsset found;
        {
            // Misses of the wrong kind are expected here; only the hit's own messages matter.
            engine::Log::Capture quiet;
            found = load(path);
            // The entries are copied out before the capture ends with this block; writing them
            // back inside it would only capture them again.
            lines = quiet.entries();
        }
        if (found) {
            for (auto& e : lines) engine::Log::Write(e.level, e.message);
            return found;
        }
    }
    return {};
}

std::shared_ptr<engine::Texture> NelResourceCommon::LoadTexture(const std::string& path, ALT t) {
    return Load<engine::Texture2D>(path, t);
}
std::shared_ptr<engine::Texture2D> NelResourceCommon::LoadTexture2D(const std::string& path, ALT t) {
    return Load<engine::Texture2D>(path, t);
}
std::shared_ptr<engine::Prefab> NelResourceCommon::LoadObjectTemplate(const std::string& path, ALT t) {
    return Load<engine::Prefab>(path, t);
}
std::shared_ptr<engine::Material> NelResourceCommon::LoadMaterial(const std::string& path, ALT t) {
    return Load<engine::Material>(path, t);
}
std::shared_ptr<engine::Sprite> NelResourceCommon::LoadSprite(const std::string& path, ALT t) {
    return Load<engine::Sprite>(path, t);
}
std::shared_ptr<engine::TextAsset> NelResourceCommon::LoadTextAsset(const std::string& path, ALT t) {
    return Load<engine::TextAsset>(path, t);
}
std::shared_ptr<engine::AudioClip> NelResourceCommon::LoadAudioClip(const std::string& path, ALT t) {
    return Load<engine::AudioClip>(path, t);
}

std::vector<std::shared_ptr<engine::Sprite>> NelResourceCommon::LoadSpriteAll(const std::string& path, ALT t) {
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    // A folder takes precedence over an image of the same name, even when the folder yields no
    // sprites.
    if (fs::path folder = SheetFolder(path); !folder.empty()) {
        // A folder is a sheet of its images, in name order.
        std::vector<std::string> names;
        std::error_code ec;
        // If the folder cannot be opened, the error code form gives an end iterator and the loop
        // does not run.
        for (auto& entry : fs::directory_iterator(folder, ec)) {
            std::string ext = entry.path().extension().string();
            // The unsigned char parameter matters because tolower is undefined for negative char
            // values.
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            if (entry.is_regular_file(ec) && (ext == ".png" || ext == ".jpg" || ext == ".jpeg"))
                names.push_back(entry.path().stem().string());
        }
        // Directory order is unspecified, so sorting makes the result repeatable. The order is by
        // character, which puts "s10" before "s2".
        std::sort(names.begin(), names.end());
        // Names have lost their extension, so a.png and a.jpg both become "a" and are loaded once.
        // Unique only drops neighbours and relies on the sort above.
        names.erase(std::unique(names.begin(), names.end()), names.end());
        for (auto& n : names)
            if (auto s = Load<engine::Sprite>(path + "/" + n, t)) sprites.push_back(std::move(s));
    } else if (!engine::Resources::FindFile(path, {".png", ".jpg", ".jpeg"}).empty()) {
        if (auto s = Load<engine::Sprite>(path, t)) sprites.push_back(std::move(s));
    }
    if (sprites.empty()) {
#ifdef DEBUG_ENGINE
        engine::Log::Error(MissingSpritesText(path, t));
#endif
    }
    return sprites;
}

std::string NelResourceCommon::MissingSpritesText(const std::string& path, ALT loadType) {
    return path + "がありません\n(" + ToString(loadType) + ")";
}

std::string ToString(AssetLoadType loadType) {
    switch (loadType) {
        case ALT::DL: return "DL";
        case ALT::Builtin: return "Builtin";
        case ALT::BuiltInEncrypt: return "BuiltInEncrypt";
    }
    return std::to_string(static_cast<int>(loadType));
}

}  // namespace hayfield
