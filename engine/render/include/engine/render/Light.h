#pragma once
// Light: the scene's directional light (along its object's forward), with soft shadows.
#include "engine/core/Component.h"
#include "engine/core/math/Color.h"

namespace engine {

enum class LightShadows { None, Soft };

class Light final : public Component {
public:
    // The first enabled light, or nullptr (then a soft default light from above is used).
    static Light* main();

    Color color() const { return _color; }
    void SetColor(Color c) { _color = c; }
    float intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i; }
    LightShadows shadows() const { return _shadows; }
    void SetShadows(LightShadows s) { _shadows = s; }
    // 0: no darkening, 1: full shadow.
    float shadowStrength() const { return _shadowStrength; }
    void SetShadowStrength(float s) { _shadowStrength = s; }
    // Shadows reach this far from the camera.
    float shadowDistance() const { return _shadowDistance; }
    void SetShadowDistance(float d) { _shadowDistance = d; }

    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color = Color::Hex(0xfff1dc);
    float _intensity = 1.0f;
    LightShadows _shadows = LightShadows::Soft;
    float _shadowStrength = 0.55f;
    float _shadowDistance = 40.0f;
};

}  // namespace engine
