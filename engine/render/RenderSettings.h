#pragma once
// Scene-wide look: sky gradient behind Skybox cameras, hemispheric ambient light.
#include "engine/core/math/Color.h"

namespace engine {

class RenderSettings {
public:
    static Color skyTopColor();
    static void SetSkyTopColor(Color c);
    static Color skyHorizonColor();
    static void SetSkyHorizonColor(Color c);
    // Ambient from above and from below, blended by the surface normal.
    static Color ambientSkyColor();
    static void SetAmbientSkyColor(Color c);
    static Color ambientGroundColor();
    static void SetAmbientGroundColor(Color c);
    static void Reset();
};

}  // namespace engine
