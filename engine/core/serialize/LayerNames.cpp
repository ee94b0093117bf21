#include "engine/core/serialize/LayerNames.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, LayerNames::COUNT>& Names() {
    static std::array<std::string, LayerNames::COUNT> n = [] {
        std::array<std::string, LayerNames::COUNT> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        a[8] = "Outline";
        return a;
    }();
    return n;
}
}  // namespace

int LayerNames::NameToLayer(const std::string& name) {
    auto& n = Names();
    for (int i = 0; i < COUNT; ++i)
        if (!name.empty() && n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerNames::LayerToName(int layer) {
    if (layer < 0 || layer >= COUNT) return {};
    return Names()[static_cast<size_t>(layer)];
}

void LayerNames::SetName(int layer, const std::string& name) {
    if (layer >= 0 && layer < COUNT) Names()[static_cast<size_t>(layer)] = name;
}

}  // namespace engine
