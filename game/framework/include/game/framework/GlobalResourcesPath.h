#pragma once
// Folder names under the built-in resource root.
#include <string>

namespace hayfield {

struct GlobalResourcesPath {
    static inline const std::string SE = "SE";
    static inline const std::string BGM = "BGM";
    static inline const std::string Prefabs = "Prefabs";
    static inline const std::string Materials = "Materials";
    static inline const std::string Sprites = "Sprites";
};

}  // namespace hayfield
