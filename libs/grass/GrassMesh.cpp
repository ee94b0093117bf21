/*
 * Draws a grass field with a single mesh draw and lets callers mow it through a byte mask laid
 * over the mesh's local x/z extent. Init() must run, directly or through the first UpdateMesh(),
 * before LateUpdate() draws. The cutting calls turn world points into mask cells, lower their
 * values and mark the mask dirty; Draw() uploads a dirty mask and gives the material its settings.
 * While all cells hold one value, _maskWhole carries it and no mask texture is needed.
 */
#include "libs/grass/GrassMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Texture2D.h"
#include "libs/grass/BladePattern.h"

namespace grass {

using engine::Vector2;
using engine::Vector3;

namespace {
// Ground cover: drawn before the opaque geometry, so the ground under it is hidden by depth and
// never shaded. Not a shadow caster: every shell is a full plane to the shadow pass.
constexpr int GRASS_QUEUE = engine::RenderQueue::GEOMETRY - 50;
// A cell below this value counts as cut, both for IsCut() and for the _cutCells tally, so the two
// must share the limit.
constexpr uint8_t CUT_BELOW = 128;

// About one quad per unit: the wind is worked out per vertex, so a wide field needs vertices
// along its waves.
std::shared_ptr<engine::Mesh> Plane(Vector2 size) {
    auto m = std::make_shared<engine::Mesh>();
    // Rounded up and held to 1..64 quads a side: a side of 10 gets 10 quads and 11 vertices, a
    // side of 200 gets 64 quads, and a side of 0 still gets one.
    const int nx = std::clamp(static_cast<int>(std::ceil(size.x)), 1, 64), nz = std::clamp(static_cast<int>(std::ceil(size.y)), 1, 64);
    for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x) {
            float u = static_cast<float>(x) / nx, v = static_cast<float>(z) / nz;
            m->positions.push_back({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y});
            m->uvs.push_back({u, v});
        }
    m->normals.assign(m->positions.size(), Vector3::up());
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            // a and b are neighbours in consecutive rows. With 10 quads a side, the first quad has
            // a = 0 and b = 11, giving triangles 0, 11, 12 and 0, 12, 1.
            uint32_t a = static_cast<uint32_t>(z * (nx + 1) + x), b = a + static_cast<uint32_t>(nx + 1);
            m->indices.insert(m->indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    m->RecalculateBounds();
    return m;
}
}  // namespace

void GrassMesh::Reflect(engine::TypeBuilder<GrassMesh>& b) {
    b.Field("_stackCount", &GrassMesh::_stackCount, 24)
        .Field("_offsetValue", &GrassMesh::_offsetValue, 0.012f)
        .Field("_offsetVector", &GrassMesh::_offsetVector)
        .Field("_baseColor", &GrassMesh::_baseColor)
        .Field("_tipColor", &GrassMesh::_tipColor)
        .Field("_density", &GrassMesh::_density, 16.0f)
        .Field("_windStrength", &GrassMesh::_windStrength, 1.0f)
        .Field("_size", &GrassMesh::_size)
        .Field("_cutHeight", &GrassMesh::_cutHeight, 0.12f)
        .Field("_maskResolution", &GrassMesh::_maskResolution, 128)
        .Field("_pixelsPerShell", &GrassMesh::_pixelsPerShell, 2.0f);
}

void GrassMesh::Init() {
    if (_initialized) return;
    _initialized = true;
    EnsureMask();
    Build();
}

void GrassMesh::UpdateMesh() {
    if (!_initialized) {
        Init();
        return;
    }
    if (_stackCount != _builtCount || _offsetValue != _builtValue || _offsetVector != _builtVector) Build();
}

void GrassMesh::Build() {
    // The shells are not geometry of their own: the shader steps through them (see Draw).
    _shells = std::max(1, _stackCount);
    // The raw count is remembered, not the clamped one: with _stackCount at 0 there is 1 shell,
    // and storing 1 here would make UpdateMesh() rebuild on each call.
    _builtCount = _stackCount;
    _builtValue = _offsetValue;
    _builtVector = _offsetVector;
    ++_buildCount;
}

// Runs before each cutting call as well as in Init(), so a cut made before Init() finds a mask.
// The base mesh is picked once; a mesh given to the MeshFilter later is not taken up.
void GrassMesh::EnsureMask() {
    if (!_mesh) {
        auto* filter = GetComponent<engine::MeshFilter>();
        _mesh = (filter && filter->mesh()) ? filter->mesh() : Plane(_size);
        _mesh->RecalculateBounds();
    }
    const int res = std::clamp(_maskResolution, 4, 2048);
    // A changed resolution starts a fresh, fully standing mask, so earlier cuts are lost. The
    // value, tally and dirty flag describe that mask and must change with it.
    if (static_cast<int>(_mask.size()) != res * res) {
        _maskResolution = res;
        _mask.assign(static_cast<size_t>(res) * res, 255);
        _maskWhole = 255;
        _cutCells = 0;
        _maskDirty = true;
    }
    const engine::Bounds& b = _mesh->bounds();
    // The mask's corner and size in local space; y of both vectors holds z. The 1e-4 floor keeps
    // the divisions in MaskCell() and Draw() finite for a mesh with no width.
    _maskMin = {b.min().x, b.min().z};
    _maskSize = {std::max(b.extents.x * 2, 1e-4f), std::max(b.extents.z * 2, 1e-4f)};
}

bool GrassMesh::MaskCell(Vector3 worldPoint, int& x, int& y) const {
    if (_mask.empty()) return false;
    Vector3 local = transform()->InverseTransformPoint(worldPoint);
    float u = (local.x - _maskMin.x) / _maskSize.x, v = (local.z - _maskMin.y) / _maskSize.y;
    // The upper edge is outside: u below 1 keeps the index at most _maskResolution - 1, for
    // example 0.999 * 128 gives 127.
    if (u < 0 || u >= 1 || v < 0 || v >= 1) return false;
    x = static_cast<int>(u * _maskResolution);
    y = static_cast<int>(v * _maskResolution);
    return true;
}

// Measures each cell near the segment against its closest point on it. Only values smaller than
// the stored one are written, so overlapping cuts never raise grass again.
void GrassMesh::CutAlong(Vector3 worldFrom, Vector3 worldTo, float radius) {
    EnsureMask();
    const engine::Transform* t = transform();
    Vector3 a3 = t->InverseTransformPoint(worldFrom), b3 = t->InverseTransformPoint(worldTo);
    Vector3 scale = t->lossyScale();
    // The mask is in local units, so the world radius is divided by the geometric mean of the x
    // and z scales: scaled 4 by 1, a radius of 1 becomes 0.5.
    float r = radius / std::max(1e-6f, std::sqrt(std::fabs(scale.x * scale.z)));
    Vector2 a{a3.x, a3.z}, b{b3.x, b3.z};
    const int res = _maskResolution;
    float cellX = _maskSize.x / res, cellZ = _maskSize.y / res;
    float edge = std::max(cellX, cellZ) * 1.5f;  // soft rim so the cut line is not aliased
    float minX = std::min(a.x, b.x) - r - edge, maxX = std::max(a.x, b.x) + r + edge;
    float minZ = std::min(a.y, b.y) - r - edge, maxZ = std::max(a.y, b.y) + r + edge;
    // The box of cells the cut can reach, clipped to the mask. A segment wholly outside leaves a
    // first index above its last one, and the loops do nothing.
    int x0 = std::max(0, static_cast<int>(std::floor((minX - _maskMin.x) / cellX)));
    int x1 = std::min(res - 1, static_cast<int>(std::floor((maxX - _maskMin.x) / cellX)));
    int y0 = std::max(0, static_cast<int>(std::floor((minZ - _maskMin.y) / cellZ)));
    int y1 = std::min(res - 1, static_cast<int>(std::floor((maxZ - _maskMin.y) / cellZ)));
    Vector2 ab = b - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            Vector2 p{_maskMin.x + (x + 0.5f) * cellX, _maskMin.y + (y + 0.5f) * cellZ};
            // Where along the segment the point nearest the cell centre lies, held to 0..1 so the
            // ends are round. For a zero-length segment, as Cut() passes, f is 0 and the division
            // is avoided.
            float f = len2 > 1e-12f ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
            float dx = p.x - (a.x + ab.x * f), dz = p.y - (a.y + ab.y * f);
            float d = std::sqrt(dx * dx + dz * dz);
            if (d > r + edge) continue;
            // The ramp is centred on the radius. With 10 units over 128 cells, edge is about
            // 0.117, so a radius of 0.5 gives 0 up to about 0.441, half at 0.5 and full height
            // from about 0.559.
            float keep = std::clamp((d - r) / edge + 0.5f, 0.0f, 1.0f);
            uint8_t v = static_cast<uint8_t>(std::lround(keep * 255.0f));
            uint8_t& cell = _mask[static_cast<size_t>(y) * res + x];
            if (v >= cell) continue;
            // Counted only when the value crosses the limit; values only fall here, so overlapping
            // cuts do not count a cell twice.
            if (cell >= CUT_BELOW && v < CUT_BELOW) ++_cutCells;
            cell = v;
            // Stays -1 even if separate cuts end up covering the whole field; only CutAll(),
            // ResetCut() or a new mask make it uniform again.
            _maskWhole = -1;
            _maskDirty = true;
        }
}

void GrassMesh::Cut(Vector3 worldPoint, float radius) { CutAlong(worldPoint, worldPoint, radius); }

void GrassMesh::CutAll() {
    EnsureMask();
    std::fill(_mask.begin(), _mask.end(), 0);
    _cutCells = static_cast<int>(_mask.size());
    _maskWhole = 0;
    _maskDirty = true;
}

void GrassMesh::ResetCut() {
    EnsureMask();
    std::fill(_mask.begin(), _mask.end(), 255);
    _cutCells = 0;
    _maskWhole = 255;
    _maskDirty = true;
}

bool GrassMesh::IsCut(Vector3 worldPoint) const {
    int x, y;
    if (!MaskCell(worldPoint, x, y)) return false;
    return _mask[static_cast<size_t>(y) * _maskResolution + x] < CUT_BELOW;
}

float GrassMesh::CutFraction() const {
    return _mask.empty() ? 0.0f : static_cast<float>(_cutCells) / static_cast<float>(_mask.size());
}

void GrassMesh::LateUpdate() {
    if (_initialized) Draw();
}

void GrassMesh::Draw() {
    if (!engine::Graphics::active() || !_mesh || _mesh->indices.empty() || _shells == 0) return;
    if (!_material) {
        _material = std::make_shared<engine::Material>("grass");
        if (!_material->shader()) return;
        _material->SetRenderQueue(GRASS_QUEUE);
    }
    if (!_material->shader()) return;
    static const int MASK_VALUE = engine::Shader::PropertyToID("_MaskValue"), CUT_MASK = engine::Shader::PropertyToID("_CutMask");
    static const int BLADES_MOWN = engine::Shader::PropertyToID("_BladesMown");
    BladePattern& blades = engine::Runtime::Get().Service<BladePattern>();
    if (_maskWhole >= 0) {
        // Every cell alike (uncut, or cut all at once as the board does): one value instead of a
        // texture, and a program without the mask lookup.
        _material->EnableKeyword("WHOLE_MASK");
        engine::ShaderValue v;
        v.type = engine::ShaderValue::Type::Float;
        v.vector = {static_cast<float>(_maskWhole) / 255.0f, 0, 0, 0};
        _material->Set(MASK_VALUE, v);
        _material->Set(CUT_MASK, engine::ShaderValue{});
        // Dropped here, so the next partial cut makes a new texture and uploads the whole mask to
        // it.
        _maskTexture.reset();
        // The field's colours for that one value, baked.
        const BladePattern::Shading look = blades.Shaded(_baseColor, _tipColor, _cutHeight, static_cast<float>(_maskWhole) / 255.0f);
        _material->SetTexture("_Blades", look.texture);
        _material->SetVector("_ShadeScale", {look.scale, 1, 0, 0});
        _material->Set(BLADES_MOWN, engine::ShaderValue{});
    } else {
        _material->DisableKeyword("WHOLE_MASK");
        const int res = _maskResolution;
        if (!_maskTexture || _maskTexture->width() != res) {
            // One byte a cell (the shader reads its alpha): an Alpha8 texture samples as
            // (1, 1, 1, a) on every target, a quarter of the memory of a colour one, twice over.
            _maskTexture = std::make_shared<engine::Texture2D>(res, res, engine::TextureFormat::Alpha8, false);
            _maskTexture->SetWrapMode(engine::WrapMode::Clamp);
            _maskDirty = true;
        }
        if (_maskDirty) {
            std::copy(_mask.begin(), _mask.end(), _maskTexture->pixels().begin());
            _maskTexture->Apply();
            _maskDirty = false;
        }
        engine::ShaderValue t;
        t.type = engine::ShaderValue::Type::Texture;
        t.texture = _maskTexture;
        _material->Set(CUT_MASK, t);
        // Standing and mown colours, mixed by the mask per pixel.
        const BladePattern::Shading uncut = blades.Shaded(_baseColor, _tipColor, _cutHeight, 1);
        const BladePattern::Shading mown = blades.Shaded(_baseColor, _tipColor, _cutHeight, 0);
        _material->SetTexture("_Blades", uncut.texture);
        _material->SetTexture("_BladesMown", mown.texture);
        _material->SetVector("_ShadeScale", {uncut.scale, mown.scale, 0, 0});
    }
    _material->SetColor("_BaseColor", _baseColor);
    _material->SetColor("_TipColor", _tipColor);
    _material->SetVector("_Params", {_density, _windStrength, _cutHeight, static_cast<float>(_shells)});
    _material->SetVector("_MaskRect", {_maskMin.x, _maskMin.y, 1.0f / _maskSize.x, 1.0f / _maskSize.y});
    _material->SetFloat("_BladeTop", blades.tallest());
    _material->SetTexture("_BladeHeights", blades.heights());
    constexpr float TEXELS = BladePattern::CELLS * BladePattern::TEXELS_PER_CELL;
    _material->SetVector("_BladeGrid", {TEXELS, 1.0f / TEXELS, 0, 0});
    _material->SetFloat("_BladeScale", 1.0f / BladePattern::CELLS);
    // One draw of the base: the shader steps through the shells (see grass.shader).
    static const int WORLD_TO_LOCAL = engine::Shader::PropertyToID("_WorldToLocal");
    const engine::Transform* t = transform();
    const int n = _shells;
    // n shells have n - 1 gaps: 24 shells 0.012 apart put the top one 0.276 along _offsetVector.
    // VisibleShells() changes the number of steps, not this height.
    const Vector3 top = _offsetVector * (_offsetValue * static_cast<float>(n - 1));
    _material->SetVector("_Stack", {top.x, top.y, top.z, static_cast<float>(VisibleShells())});
    engine::ShaderValue toLocal;
    toLocal.type = engine::ShaderValue::Type::Matrix;
    toLocal.matrix = t->worldToLocalMatrix();
    _material->Set(WORLD_TO_LOCAL, toLocal);
    _matrices.assign(1, t->localToWorldMatrix());
    // What the shader draws: the base's column up to the top shell (what tells whether a shadow
    // can fall on it).
    const engine::Bounds& base = _mesh->bounds();
    // Half the offset moves the centre and half widens the extents: a flat base at 0 with a top of
    // 0.276 gets a box from 0 to 0.276 in y. fabs covers offsets that point the negative way.
    const engine::Bounds column{base.center + top * 0.5f,
                                {base.extents.x + std::fabs(top.x) * 0.5f, base.extents.y + std::fabs(top.y) * 0.5f, base.extents.z + std::fabs(top.z) * 0.5f}};
    engine::Graphics::DrawMeshInstanced(_mesh.get(), _material.get(), _matrices.data(), 1, gameObject()->layer(), nullptr, false, &column);
}

int GrassMesh::VisibleShells() const {
    const int n = _shells;
    engine::Camera* cam = engine::Camera::main();
    // Returning here for small stacks also keeps the clamp's lower limit of 3 from exceeding n.
    if (n <= 3 || !cam || _pixelsPerShell <= 0) return n;
    // How tall the stack stands on screen at the mesh's centre: a shell per few pixels of it
    // looks the same as the full stack.
    const engine::Transform* t = transform();
    Vector3 base = t->TransformPoint(_mesh->bounds().center);
    Vector3 top = t->TransformPoint(_mesh->bounds().center + _offsetVector * (_offsetValue * static_cast<float>(n - 1)));
    Vector3 a = cam->WorldToScreenPoint(base), b = cam->WorldToScreenPoint(top);
    // A point level with or behind the camera has no usable screen position, so the full stack is
    // kept.
    if (a.z <= 0 || b.z <= 0) return n;
    float pixels = std::hypot(b.x - a.x, b.y - a.y);
    // One more than the number of gaps: at 2 pixels a shell, a stack 20 pixels tall gets 11
    // shells, 1 pixel gets the minimum of 3, and 100 pixels gets all 24.
    return std::clamp(static_cast<int>(std::ceil(pixels / _pixelsPerShell)) + 1, 3, n);
}

void GrassMesh::OnDestroy() {
    _material.reset();
    _maskTexture.reset();
}

HF_REGISTER_COMPONENT(GrassMesh)

}  // namespace grass
