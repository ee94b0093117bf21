#pragma once
// TrailRenderer: a ribbon behind its moving object; points fade out after `time` seconds.
#include <vector>

#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"

namespace engine {

// View: the ribbon turns to face the camera. Flat: it lies in the object's local xz plane
// (a track on the ground).
enum class TrailAlignment { View, Flat };

class TrailRenderer final : public Renderer {
public:
    TrailRenderer();
    float time() const { return _time; }
    void SetTime(float t) { _time = t; }
    // Over the trail from its head (0) to its tail (1).
    Curve& widthCurve() { return _width; }
    void SetWidthCurve(Curve c) { _width = std::move(c); }
    float widthMultiplier() const { return _widthMultiplier; }
    void SetWidthMultiplier(float w) { _widthMultiplier = w; }
    Gradient& colorGradient() { return _colors; }
    void SetColorGradient(Gradient g) { _colors = std::move(g); }
    float minVertexDistance() const { return _minVertexDistance; }
    void SetMinVertexDistance(float d) { _minVertexDistance = d; }
    TrailAlignment alignment() const { return _alignment; }
    void SetAlignment(TrailAlignment a) { _alignment = a; }
    // Not emitting: no new points; what was drawn stays until it ages out.
    bool emitting() const { return _emitting; }
    void SetEmitting(bool e) { _emitting = e; }
    void Clear() { _points.clear(); }
    int positionCount() const { return static_cast<int>(_points.size()); }
    Vector3 GetPosition(int i) const { return _points.at(static_cast<size_t>(i)).position; }

    void OnEnable() override;
    void LateUpdate() override;
    void CollectDraws(detail::DrawList& out, const Camera& camera) override;

private:
    struct Point {
        Vector3 position;
        float time;
    };
    void AddPoint(Vector3 p, float now);
    float _time = 1.0f, _widthMultiplier = 0.3f, _minVertexDistance = 0.1f;
    Curve _width = Curve::Linear(1, 0);
    Gradient _colors{{{0, Color::white()}, {1, Color(1, 1, 1, 0)}}};
    TrailAlignment _alignment = TrailAlignment::View;
    bool _emitting = true;
    std::vector<Point> _points;
    Mesh _mesh;
};

}  // namespace engine
