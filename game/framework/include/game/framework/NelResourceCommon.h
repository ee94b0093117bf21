#pragma once
// NelResourceCommon: loads from the built-in resources by path without extension, with the
// common set of kinds, a whole sprite sheet and an asynchronous form. Every load type reads the
// built-in resources.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Resources.h"
#include "libs/task/Task.h"
#include "libs/task/Tasks.h"

namespace engine {
class Texture;
class Texture2D;
class Prefab;
class Material;
struct Sprite;
class TextAsset;
class AudioClip;
}  // namespace engine

namespace hayfield {

enum class AssetLoadType { DL = 0, Builtin = 1, BuiltInEncrypt = 2 };

// An asset of whatever kind its file holds.
struct LoadedAsset {
    std::shared_ptr<void> asset;
    std::type_index type = std::type_index(typeid(void));
    explicit operator bool() const { return asset != nullptr; }
    template <class T>
    std::shared_ptr<T> As() const {
        return type == std::type_index(typeid(T)) ? std::static_pointer_cast<T>(asset) : nullptr;
    }
};

class NelResourceCommon {
public:
    // The asset at `path` as the kind its file holds, or empty.
    static LoadedAsset Load(const std::string& path, AssetLoadType loadType);
    // The T at `path`, or nullptr (also when the path holds another kind of asset).
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path, AssetLoadType /*loadType*/) {
        return engine::Resources::Load<T>(path);
    }
    // The T at `path`, delivered from the next frame on (like a streamed load), or nullptr.
    template <class T>
    static task::Task<std::shared_ptr<T>> LoadAsyncFromBuiltin(std::string path) {
        co_await task::NextFrame();
        co_return engine::Resources::Load<T>(path);
    }
    static std::shared_ptr<engine::Texture> LoadTexture(const std::string& path, AssetLoadType loadType);
    static std::shared_ptr<engine::Texture2D> LoadTexture2D(const std::string& path, AssetLoadType loadType);
    static std::shared_ptr<engine::Prefab> LoadObjectTemplate(const std::string& path, AssetLoadType loadType);
    static std::shared_ptr<engine::Material> LoadMaterial(const std::string& path, AssetLoadType loadType);
    static std::shared_ptr<engine::Sprite> LoadSprite(const std::string& path, AssetLoadType loadType);
    // Every sprite of the sheet at `path` (its slices, or the whole image), or empty.
    static std::vector<std::shared_ptr<engine::Sprite>> LoadSpriteAll(const std::string& path, AssetLoadType loadType);
    static std::shared_ptr<engine::TextAsset> LoadTextAsset(const std::string& path, AssetLoadType loadType);
    static std::shared_ptr<engine::AudioClip> LoadAudioClip(const std::string& path, AssetLoadType loadType);

    // The development-log text of a sprite sheet that is not there.
    static std::string MissingSpritesText(const std::string& path, AssetLoadType loadType);
};

// The name of a load type ("Builtin"), its number for values outside the list.
std::string ToString(AssetLoadType loadType);

}  // namespace hayfield
