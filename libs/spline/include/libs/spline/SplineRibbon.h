#pragma once
// SplineRibbon: a flat band with sides along a SplineComputer (a road), drawn with the "road"
// shader: asphalt or dirt with edge lines. Texture v runs along the length in world units times
// uvScale, u across 0..1. Rebuilds when the spline or the settings change.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "libs/spline/SplineComputer.h"

namespace engine { class Mesh; class Material; }

namespace spline {

enum class RoadSurface { Asphalt, Dirt };

class SplineRibbon : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<SplineRibbon>& b);

    // The spline to follow; the one on this object when unset.
    SplineComputer* spline() const;
    void SetSpline(SplineComputer* s) { _spline = s; }
    float width() const { return _width; }
    void SetWidth(float w) { _width = w; }
    float thickness() const { return _thickness; }
    void SetThickness(float t) { _thickness = t; }
    float uvScale() const { return _uvScale; }
    void SetUvScale(float s) { _uvScale = s; }
    RoadSurface surface() const { return _surface; }
    void SetSurface(RoadSurface s) { _surface = s; }
    engine::Color color() const { return _color; }
    void SetColor(engine::Color c) { _color = c; }
    engine::Color lineColor() const { return _lineColor; }
    void SetLineColor(engine::Color c) { _lineColor = c; }

    // Builds the mesh now (also done each frame when something changed).
    void Rebuild();
    const std::shared_ptr<engine::Mesh>& mesh() const { return _mesh; }
    int buildCount() const { return _buildCount; }

    void Start() override;
    void LateUpdate() override;

private:
    bool Stale() const;
    void ApplyMaterial();

    engine::Ref<SplineComputer> _spline;
    float _width = 1.6f;
    float _thickness = 0.06f;
    float _uvScale = 0.5f;
    RoadSurface _surface = RoadSurface::Asphalt;
    engine::Color _color = engine::Color::Hex(0x6d7076);
    engine::Color _lineColor = engine::Color::Hex(0xf4f1e6);

    std::shared_ptr<engine::Mesh> _mesh;
    std::shared_ptr<engine::Material> _material;
    uint64_t _builtVersion = 0;
    float _builtWidth = -1, _builtThickness = -1, _builtUv = -1;
    uint64_t _builtStamp = ~uint64_t(0);
    int _buildCount = 0;
};

}  // namespace spline
