#pragma once
// NelResource: typed loads from the built-in resources by path without extension. Every load
// type reads the built-in resources; the other sources have no loader yet.
#include <memory>
#include <string>

#include "engine/core/Resources.h"

namespace engine {
class Texture;
class Prefab;
class Material;
struct Sprite;
class Font;
class TextAsset;
class AudioClip;
struct AnimatorController;
}  // namespace engine

namespace hayfield {

class NelResource {
public:
    enum class LoadType { AssetBundle = 0, BuildIn = 1, Encrypt = 2, WorkSpace = 3 };

    // The T at `path`, or nullptr (also when the path holds another kind of asset).
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path, LoadType /*loadType*/) {
        return engine::Resources::Load<T>(path);
    }
    static std::shared_ptr<engine::Texture> LoadTexture(const std::string& path, LoadType loadType);
    static std::shared_ptr<engine::Prefab> LoadObjectTemplate(const std::string& path, LoadType loadType);
    static std::shared_ptr<engine::Material> LoadMaterial(const std::string& path, LoadType loadType);
    static std::shared_ptr<engine::Sprite> LoadSprite(const std::string& path, LoadType loadType);
    static std::shared_ptr<engine::Font> LoadFont(const std::string& path, LoadType loadType);
    static std::shared_ptr<engine::TextAsset> LoadTextAsset(const std::string& path, LoadType loadType);
    static std::shared_ptr<engine::AudioClip> LoadAudioClip(const std::string& path, LoadType loadType);
    static std::shared_ptr<engine::AnimatorController> LoadAnimatorController(const std::string& path, LoadType loadType);
};

// The name of a load type ("BuildIn"), its number for values outside the list.
std::string ToString(NelResource::LoadType loadType);

}  // namespace hayfield
