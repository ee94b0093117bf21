#pragma once
// Layers: the names of the core layer table (engine/core/serialize/LayerNames.h)
// and the bit masks that ray casts, cameras and the collision matrix take.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = uint32_t;

class Layers {
public:
    static constexpr int COUNT = 32;
    static constexpr int DEFAULT = 0;
    static constexpr int IGNORE_RAYCAST = 2;
    static constexpr LayerMask ALL = 0xFFFFFFFFu;

    // The layer's index, or -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Mask of the named layers; unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    static constexpr LayerMask Bit(int layer) { return layer >= 0 && layer < COUNT ? (1u << layer) : 0u; }
    // What rays use unless told otherwise: every layer but "Ignore Raycast".
    static LayerMask DefaultRaycastLayers();
    // Replaces the table from a file; false (table unchanged) with a logged message on bad data.
    static bool Load(const std::string& path);
};

}  // namespace engine
