#pragma once
// Scene-wide look: sky gradient behind Skybox cameras, hemispheric ambient light, shadow detail.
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
    // Texels along a side of the directional light's shadow map (the platform picks it per target).
    static int shadowMapSize();
    static void SetShadowMapSize(int texels);
    static void Reset();
};

}  // namespace engine
