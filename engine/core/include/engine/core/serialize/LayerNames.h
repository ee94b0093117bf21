#pragma once
// Layer numbers 0..31 and their names, as scenes write them.
#include <string>

namespace engine {

class LayerNames {
public:
    static constexpr int COUNT = 32;
    // -1 when no layer has that name.
    static int NameToLayer(const std::string& name);
    // Empty for an unnamed layer.
    static std::string LayerToName(int layer);
    static void SetName(int layer, const std::string& name);
};

}  // namespace engine
