/*
 * Gives each asset kind a named loader over the Load template, which passes the path to
 * Resources::Load and ignores the load type. The header only forward-declares the asset classes,
 * so the wrappers are defined here, where the full types are included. Callers can therefore use
 * them without pulling in those engine headers.
 */
#include "game/framework/NelResource.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/TextAsset.h"
#include "engine/core/serialize/Prefab.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/anim/AnimatorController.h"

namespace hayfield {

using LT = NelResource::LoadType;

// Returning a Texture2D pointer as a Texture pointer needs both complete types, since the
// conversion depends on the inheritance between them.
std::shared_ptr<engine::Texture> NelResource::LoadTexture(const std::string& path, LT t) {
    // Texture files hold 2D textures; render textures are never stored assets.
    return Load<engine::Texture2D>(path, t);
}
// The result is the prefab asset itself; nothing is instantiated here.
std::shared_ptr<engine::Prefab> NelResource::LoadObjectTemplate(const std::string& path, LT t) {
    return Load<engine::Prefab>(path, t);
}
std::shared_ptr<engine::Material> NelResource::LoadMaterial(const std::string& path, LT t) {
    return Load<engine::Material>(path, t);
}
std::shared_ptr<engine::Sprite> NelResource::LoadSprite(const std::string& path, LT t) {
    return Load<engine::Sprite>(path, t);
}
std::shared_ptr<engine::Font> NelResource::LoadFont(const std::string& path, LT t) {
    return Load<engine::Font>(path, t);
}
std::shared_ptr<engine::TextAsset> NelResource::LoadTextAsset(const std::string& path, LT t) {
    return Load<engine::TextAsset>(path, t);
}
std::shared_ptr<engine::AudioClip> NelResource::LoadAudioClip(const std::string& path, LT t) {
    return Load<engine::AudioClip>(path, t);
}
std::shared_ptr<engine::AnimatorController> NelResource::LoadAnimatorController(const std::string& path, LT t) {
    return Load<engine::AnimatorController>(path, t);
}

std::string ToString(NelResource::LoadType loadType) {
    switch (loadType) {
        case LT::AssetBundle: return "AssetBundle";
        case LT::BuildIn: return "BuildIn";
        case LT::Encrypt: return "Encrypt";
        case LT::WorkSpace: return "WorkSpace";
    }
    // A value outside the enum, such as 7 made by a cast, matches no case and comes out as "7".
    return std::to_string(static_cast<int>(loadType));
}

}  // namespace hayfield
