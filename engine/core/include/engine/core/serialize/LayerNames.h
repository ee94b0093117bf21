#pragma once
// The runtime's one table of layer names (0..31): assets/ProjectSettings/Layers.json, or the
// built-in names when the file is absent. Scenes, rays and the game all read it.
#include <string>
#include <string_view>

namespace engine {

class LayerNames {
public:
    static constexpr int COUNT = 32;
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The layer named "Ignore Raycast", or -1 when none is.
    static int IgnoreRaycastLayer();
    // Replaces the table from a file; false (table unchanged) with a logged message on bad data.
    static bool Load(const std::string& path);
};

}  // namespace engine
