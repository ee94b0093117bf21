/*
 * Serves layer lookups to physics by forwarding names and loading to LayerNames, and builds bit
 * masks from the resulting indices.
 */
#include "engine/physics/Layers.h"

#include "engine/core/serialize/LayerNames.h"

namespace engine {

static_assert(Layers::COUNT == LayerNames::COUNT);

int Layers::NameToLayer(std::string_view name) { return LayerNames::NameToLayer(name); }

std::string Layers::LayerToName(int layer) { return LayerNames::LayerToName(layer); }

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
    // Bits are joined by OR, so a repeated name changes nothing and an empty list gives 0, which
    // matches no layer.
    LayerMask m = 0;
    for (auto n : names) m |= Bit(NameToLayer(n));
    return m;
}

LayerMask Layers::DefaultRaycastLayers() { return ALL & ~Bit(LayerNames::IgnoreRaycastLayer()); }

bool Layers::Load(const std::string& path) { return LayerNames::Load(path); }

}  // namespace engine
