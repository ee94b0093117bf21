/*
 * Holds shared folder names as constants, read through the class name without an instance. The
 * paths are relative and have no trailing slash, so a caller adds the separator before an asset
 * name.
 */
#pragma once
// ResourcesData: the table of resource folder paths.
#include <string>

#include "engine/core/Component.h"

namespace hayfield {

class ResourcesData : public engine::Component {
public:
    // These four values repeat the words ToString gives for NelResource::LoadType, but nothing
    // links them, so changing one leaves the other as it was.
    static inline const std::string AssetBundlePath = "AssetBundle";
    static inline const std::string BuildInPath = "BuildIn";
    static inline const std::string EncryptPath = "Encrypt";
    static inline const std::string WorkSpace = "WorkSpace";
    static inline const std::string PopupPath = "Prefabs/Popup";
    static inline const std::string SkinPath = "Prefabs/Skin";
    static inline const std::string StagePath = "Prefabs/Stage";
    static inline const std::string BgPath = "Prefabs/Bg";
    static inline const std::string Debug = "Prefabs/Debug";
    static inline const std::string InGame = "Prefabs/InGame";
    static inline const std::string UIPath = "Prefabs/Ui";
    static inline const std::string MaterialPath = "Materials";
    static inline const std::string SkinThumbPath = "Sprites/Skin";
    static inline const std::string MISUC = "Musics";
    static inline const std::string NOTES_DATA = "Notes";
    // GlobalResourcesPath defines SE and BGM with the same values; a folder rename has to reach
    // both.
    static inline const std::string SE = "SE";
    static inline const std::string BGM = "BGM";
};

}  // namespace hayfield
