/*
 * Builds a road-like strip mesh along a spline and keeps its material settings current. Rebuild
 * places one ring of vertices at each spline sample, joins neighbouring rings with quads and
 * records the inputs it used. LateUpdate compares those records through Stale and rebuilds on a
 * difference. Colours and surface type need no new geometry, so ApplyMaterial sends them on every
 * LateUpdate instead.
 */
#include "libs/spline/SplineRibbon.h"

#include "engine/core/GameObject.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace spline {

using engine::Vector2;
using engine::Vector3;

namespace {
const bool ENUMS_REGISTERED = [] {
    engine::RegisterEnum<RoadSurface>({{"Asphalt", RoadSurface::Asphalt}, {"Dirt", RoadSurface::Dirt}});
    return true;
}();
}  // namespace

void SplineRibbon::Reflect(engine::TypeBuilder<SplineRibbon>& b) {
    b.Field("_spline", &SplineRibbon::_spline)
        .Field("_width", &SplineRibbon::_width, 1.6f)
        .Field("_thickness", &SplineRibbon::_thickness, 0.06f)
        .Field("_uvScale", &SplineRibbon::_uvScale, 0.5f)
        .Field("_surface", &SplineRibbon::_surface, RoadSurface::Asphalt)
        .Field("_color", &SplineRibbon::_color)
        .Field("_lineColor", &SplineRibbon::_lineColor);
}

// An assigned spline wins; otherwise a SplineComputer on the same object is used.
SplineComputer* SplineRibbon::spline() const {
    if (SplineComputer* s = _spline.get()) return s;
    return GetComponent<SplineComputer>();
}

// Asking for version() also brings the spline up to date, so edited points are noticed here. The
// ribbon's own transform counts too, because the vertices are stored relative to it. Without a
// spline the last mesh stays as it is.
bool SplineRibbon::Stale() const {
    SplineComputer* s = spline();
    if (!s) return false;
    return !_mesh || s->version() != _builtVersion || _width != _builtWidth || _thickness != _builtThickness ||
           _uvScale != _builtUv || transform()->changeStamp() != _builtStamp;
}

void SplineRibbon::Start() { Rebuild(); }

void SplineRibbon::LateUpdate() {
    if (Stale()) Rebuild();
    ApplyMaterial();
}

void SplineRibbon::Rebuild() {
    SplineComputer* s = spline();
    if (!s) return;
    // The mesh object is created once and refilled on later rebuilds, so the renderer attached
    // below can go on using it.
    if (!_mesh) {
        _mesh = std::make_shared<engine::Mesh>();
        _mesh->SetDynamic(true);
    }
    engine::Mesh& m = *_mesh;
    m.Clear();
    const auto& samples = s->samples();
    const float length = s->CalculateLength();
    const engine::Transform* t = transform();
    const float half = _width * 0.5f;
    // Cross-section, left to right: side bottom, top edge, crown, top edge, side bottom. The
    // crown sits a hair higher so the surface sheds light like a real road.
    struct Rim {
        // across is in half widths. Only the sign of down is read: positive means the bottom edge,
        // anything else the top.
        float across, down, u;
        int normal;  // -1 left side, 0 top, 1 right side
    };
    // Five outline points need seven vertices: each top edge appears twice, once with the side
    // normal and once with the up normal, which keeps the edge sharp in the lighting.
    const Rim rims[] = {{-1, 1, 0, -1}, {-1, 0, 0, -1}, {-1, 0, 0, 0}, {0, -0.25f, 0.5f, 0},
                        {1, 0, 1, 0},   {1, 0, 1, 1},   {1, 1, 1, 1}};
    const int perRing = static_cast<int>(std::size(rims));
    for (const SplineSample& smp : samples) {
        Vector3 right = smp.right();
        // Texture runs by distance, not by sample: length 20 and _uvScale 0.5 give v = 5 at
        // percent 0.5.
        float v = static_cast<float>(smp.percent) * length * _uvScale;
        for (const Rim& r : rims) {
            float crown = r.normal == 0 && r.across == 0 ? _thickness * 0.15f : 0.0f;
            // With width 1.6 and thickness 0.06, the edges lie 0.8 to each side, the bottom at
            // -0.06, the top edges at 0.06 and the crown at 0.069.
            Vector3 p = smp.position + right * (r.across * half) + smp.up * (r.down > 0 ? -_thickness : _thickness + crown);
            Vector3 n = r.normal == 0 ? smp.up : right * static_cast<float>(r.normal);
            // Samples are in world space, while the mesh is stored in this object's local space.
            m.positions.push_back(t->InverseTransformPoint(p));
            m.normals.push_back(t->InverseTransformDirection(n));
            m.uvs.push_back({r.u, v});
        }
    }
    const uint32_t rings = static_cast<uint32_t>(samples.size());
    auto quad = [&](uint32_t a0, uint32_t a1, uint32_t b0, uint32_t b1) {
        // a = this ring, b = next ring; clockwise from the outside.
        m.indices.insert(m.indices.end(), {a0, b0, b1, a0, b1, a1});
    };
    // Written as i + 1 < rings because rings - 1 would wrap around for an unsigned 0. Eleven rings
    // give 10 strips of 4 quads, or 240 indices.
    for (uint32_t i = 0; i + 1 < rings; ++i) {
        uint32_t a = i * perRing, b = (i + 1) * perRing;
        quad(a + 0, a + 1, b + 0, b + 1);  // left side
        // Vertices 1 and 2, like 4 and 5, share a position, so no quad joins them.
        quad(a + 2, a + 3, b + 2, b + 3);  // top, left half
        quad(a + 3, a + 4, b + 3, b + 4);  // top, right half
        quad(a + 5, a + 6, b + 5, b + 6);  // right side
    }
    m.RecalculateBounds();
    m.MarkChanged();
    _builtVersion = s->version();
    _builtWidth = _width;
    _builtThickness = _thickness;
    _builtUv = _uvScale;
    _builtStamp = transform()->changeStamp();
    ++_buildCount;
    // Runs after the mesh is filled, and only while the object has no renderer; later rebuilds
    // skip it and keep the same material.
    if (!GetComponent<engine::MeshRenderer>()) {
        _material = std::make_shared<engine::Material>("road");
        engine::MeshRenderer::Attach(gameObject(), _mesh, _material);
    }
    ApplyMaterial();
}

void SplineRibbon::ApplyMaterial() {
    if (!_material || !_material->shader()) return;
    _material->SetColor("_Color", _color);
    _material->SetColor("_LineColor", _lineColor);
    // Packs surface and width into one vector: dirt at width 1.6 sends (1, 1.6, 0, 0), asphalt (0,
    // 1.6, 0, 0).
    _material->SetVector("_Road", {_surface == RoadSurface::Dirt ? 1.0f : 0.0f, _width, 0, 0});
}

HF_REGISTER_COMPONENT(SplineRibbon)

}  // namespace spline
