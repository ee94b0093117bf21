/*
 * Draws a frame: enabled cameras in depth order, each with a shadow map where wanted, then opaque
 * runs, sky, transparent items and image effects. RenderFrame, hooked into the render phase, calls
 * RenderCamera, which refills one DrawList from the registered renderers and the queued draws,
 * then culls, sorts and draws it. The scratch vectors live in the context's PipelineState and are
 * reused: the shadow pass and the main pass both fill s.opaque, s.groups and s.passMeshes, so the
 * first must be finished before the second begins. Within a pass, instance records are written
 * ahead of the draws where a mesh's buffer is still free.
 */
#include "detail/RenderPipeline.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/gpu/Device.h"
#include "detail/RenderContext.h"

namespace engine::detail {

namespace {

PipelineState& State() { return RenderContext::Get().pipeline; }

// The flag is set before the lookups, so a shader that is not found is not searched for again
// every frame. Its material then stays null, which RenderShadows and the sky step test for.
void EnsureAssets(PipelineState& s) {
    if (s.triedAssets) return;
    s.triedAssets = true;
    if (auto sh = Shader::Find("Skybox")) s.sky = std::make_shared<Material>(sh);
    if (auto sh = Shader::Find("ShadowCaster")) s.shadowCaster = std::make_shared<Material>(sh);
}

// One side of the view volume as a world-space plane, positive inside. Row 3 gives clip w and
// `row` gives x, y or z, so row 0 with sign 1 is w + x >= 0, and with sign -1 it is w - x >= 0.
Vector4 Plane(const Matrix4x4& m, int row, float sign) {
    Vector4 p{m(3, 0) + sign * m(row, 0), m(3, 1) + sign * m(row, 1), m(3, 2) + sign * m(row, 2), m(3, 3) + sign * m(row, 3)};
    float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // A zero normal has no direction to scale, so it is returned as it is instead of dividing by
    // zero.
    return len > 0 ? p * (1.0f / len) : p;
}

// Runs once per camera, as position and target size differ between cameras. The sizes are raised
// to at least 1 before the division, so an empty target gives 1 and not infinity.
void SetFrameGlobals(const Camera& cam, int w, int h) {
    static const int CAM = Shader::PropertyToID("hf_CameraPosition"), TIME = Shader::PropertyToID("hf_Time"),
                     SCREEN = Shader::PropertyToID("hf_ScreenParams"), LDIR = Shader::PropertyToID("hf_LightDirection"),
                     LCOL = Shader::PropertyToID("hf_LightColor"), ASKY = Shader::PropertyToID("hf_AmbientSky"),
                     AGND = Shader::PropertyToID("hf_AmbientGround"), SKYT = Shader::PropertyToID("hf_SkyTop"),
                     SKYH = Shader::PropertyToID("hf_SkyHorizon");
    ShaderValue v;
    v.type = ShaderValue::Type::Vector;
    auto set = [&](int id, Vector4 x) { v.vector = x; Shader::SetGlobal(id, v); };
    auto col = [](Color c) { return Vector4{c.r, c.g, c.b, c.a}; };
    set(CAM, Vector4(cam.transform()->position(), 1));
    float t = Time::time();
    set(TIME, {t, Time::deltaTime(), std::sin(t), std::cos(t)});
    set(SCREEN, {static_cast<float>(w), static_cast<float>(h), 1.0f / std::max(w, 1), 1.0f / std::max(h, 1)});
    Light* light = Light::main();
    // Shaders get the direction towards the light, hence the minus on forward. With no main light
    // a fixed direction and colour stand in, so lit materials still show shape.
    Vector3 toLight = light ? -light->transform()->forward() : Vector3{0.35f, 0.85f, -0.4f}.normalized();
    Color lc = light ? light->color() * light->intensity() : Color::Hex(0xfff1dc);
    set(LDIR, Vector4(toLight, 0));
    set(LCOL, col(lc));
    set(ASKY, col(RenderSettings::ambientSkyColor()));
    set(AGND, col(RenderSettings::ambientGroundColor()));
    set(SKYT, col(RenderSettings::skyTopColor()));
    set(SKYH, col(RenderSettings::skyHorizonColor()));
}

// The instance records of items[order[start..end)] (one material and mesh when end - start > 1)
// in s.batch, or an instanced item's own; returns their count.
int RunRecords(PipelineState& s, const std::vector<int>& order, size_t start, size_t end, const Matrix4x4*& matrices, const float*& data) {
    const DrawItem& first = s.list.items[static_cast<size_t>(order[start])];
    // An instanced item brings its own arrays and Batchable never merges it, so its run is this
    // one item and `end` is not needed.
    if (first.instances) {
        matrices = first.instances;
        data = first.instanceData;
        return first.instanceCount;
    }
    // The returned pointer refers to s.batch, so it holds only until the next call that refills
    // it. The caller has to write the records before asking for another run.
    s.batch.clear();
    for (size_t i = start; i < end; ++i) s.batch.push_back(s.list.items[static_cast<size_t>(order[i])].matrix);
    matrices = s.batch.data();
    data = nullptr;
    return static_cast<int>(s.batch.size());
}

// Before a pass draws: the run's records into its mesh's buffer, unless an earlier run of the
// pass has that mesh (that run's draw writes its own then). True when written.
bool WriteRun(PipelineState& s, const std::vector<int>& order, size_t start, size_t end) {
    // A mesh holds the records of one run at a time. With runs on meshes M, N, M, the first two
    // are written here and the third returns false. Its draw overwrites M's records, which is
    // harmless because draws follow the same order and the first run is already drawn by then.
    const Mesh* mesh = s.list.items[static_cast<size_t>(order[start])].mesh;
    if (std::find(s.passMeshes.begin(), s.passMeshes.end(), mesh) != s.passMeshes.end()) return false;
    s.passMeshes.push_back(mesh);
    const Matrix4x4* matrices = nullptr;
    const float* data = nullptr;
    const int n = RunRecords(s, order, start, end, matrices, data);
    WriteInstances(*s.list.items[static_cast<size_t>(order[start])].mesh, matrices, data, n);
    return true;
}

// Draws items[order[start..end)] with `shader` (`written`: their records are in place).
void DrawRun(PipelineState& s, const std::vector<int>& order, size_t start, size_t end, bool written, Shader* replacement, bool shadowPass,
             bool unshadowed = false) {
    DrawItem& first = s.list.items[static_cast<size_t>(order[start])];
    // In the shadow pass the shader comes from the shared caster material, while the values bound
    // with it still come from the item's own material.
    Material* mat = shadowPass ? s.shadowCaster.get() : first.material;
    Shader* shader = replacement ? replacement : (mat ? mat->shader().get() : nullptr);
    if (!shader) return;
    Material* values = shadowPass ? first.material : mat;
    const Matrix4x4* matrices = nullptr;
    const float* data = nullptr;
    // Records already in place need only their count.
    const int n = written ? (first.instances ? first.instanceCount : static_cast<int>(end - start))
                          : RunRecords(s, order, start, end, matrices, data);
    for (int p = 0; p < shader->passCount(); ++p) {
        // A material's own pass of this name is for the shadow map and would draw the mesh once
        // too often in the colour pass.
        if (!shadowPass && shader->pass(p).name == "ShadowCaster") continue;
        if (!BindPass(*shader, values, p, shadowPass ? PassUse::Shadow : PassUse::Draw, unshadowed)) continue;
        // Late records are written once, at the first pass that binds, and later passes of the
        // shader reuse them. If no pass binds, the mesh's buffer is left alone.
        if (!written) {
            WriteInstances(*first.mesh, matrices, data, n);
            written = true;
        }
        DrawWritten(*first.mesh, n);
    }
}

// Instanced items are kept out because their matrices lie in their own arrays, while a merged run
// takes one matrix from each item.
bool Batchable(const DrawItem& a, const DrawItem& b) {
    return !a.instances && !b.instances && a.material == b.material && a.mesh == b.mesh && a.queue == b.queue;
}

// Sorts the opaque items into runs of one material and mesh, nearest run first.
void BuildGroups(PipelineState& s, std::vector<int>& order) {
    auto& items = s.list.items;
    // Comparing pointers gives no meaningful order; it only brings equal materials and meshes
    // together. Distance comes last, so the first item of each run is its nearest.
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        const DrawItem& a = items[static_cast<size_t>(x)];
        const DrawItem& b = items[static_cast<size_t>(y)];
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.distance < b.distance;
    });
    // Groups hold positions in `order`, not item indices, so `order` must stay as sorted here
    // until the groups are drawn.
    s.groups.clear();
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1;
        while (j < order.size() && Batchable(items[static_cast<size_t>(order[i])], items[static_cast<size_t>(order[j])])) ++j;
        const DrawItem& f = items[static_cast<size_t>(order[i])];
        // The run takes the distance of its nearest item. Items M1 at 5, M2 at 3 and M1 at 1
        // become the runs M1 (1, 5) and M2 (3), drawn in that order, so near surfaces tend to hide
        // far ones early.
        s.groups.push_back({i, j, f.queue, f.distance});
        i = j;
    }
    // Ties keep their order by start (a stable sort would take a temporary buffer every frame).
    std::sort(s.groups.begin(), s.groups.end(), [](const DrawGroup& a, const DrawGroup& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.start < b.start;
    });
}

// How far a point of a box of half size `e` can move between matrices `a` and `b`.
float MaxMove(const Matrix4x4& a, const Matrix4x4& b, const float* e) {
    // For each axis, adds the change in translation to the change in each matrix column times the
    // half size, and keeps the largest sum. A shift of 0.1 in x with x scale going from 1 to 1.05
    // and a half size of 2 gives 0.1 + 0.05 * 2 = 0.2. This bounds the move along one axis, not
    // the straight-line distance.
    float d = 0;
    for (int r = 0; r < 3; ++r) {
        float row = std::fabs(a(r, 3) - b(r, 3));
        for (int c = 0; c < 3; ++c) row += std::fabs(a(r, c) - b(r, c)) * e[c];
        d = std::max(d, row);
    }
    return d;
}

// True when the map still holds these casters' depth, to within `tolerance` world units; else
// remembers them as what the map is about to hold.
bool ShadowMapCurrent(ShadowCache& c, const PipelineState& s, const Matrix4x4& vp, float tolerance) {
    const ShadowMap& map = *s.shadowMap;
    // A changed build count means the texture was made anew and its old depth is gone. The equal
    // caster count also keeps c.casters[k] in range in the loop below.
    bool same = c.valid && c.build == map.builds && c.size == map.width() &&
                std::equal(vp.m, vp.m + 16, c.vp.m) && c.casters.size() == s.opaque.size();
    // Walks the flat matrix and extent arrays, which hold one entry per instance and one for a
    // plain item. The instance counts are compared before any matrix is read, so `m` stays in step
    // with the casters.
    size_t m = 0;
    for (size_t k = 0; same && k < s.opaque.size(); ++k) {
        const DrawItem& it = s.list.items[static_cast<size_t>(s.opaque[k])];
        const ShadowCaster& was = c.casters[k];
        const int n = it.instances ? it.instanceCount : 0;
        same = was.mesh == it.mesh && was.material == it.material && was.version == it.mesh->version() && was.instances == n;
        for (int i = 0; same && i < std::max(n, 1); ++i, ++m)
            same = MaxMove(c.matrices[m], it.instances ? it.instances[i] : it.matrix, &c.extents[m * 3]) <= tolerance;
    }
    // The cache is left untouched on a match, so moves are measured from the drawn map and not
    // from the last frame. A caster creeping 0.1 texel a frame passes a quarter-texel tolerance at
    // 0.1 and 0.2 and forces a redraw at 0.3.
    if (same) return true;
    // From here the cache describes a map that is not drawn yet, so a caller that gets false must
    // draw it before the next check.
    c.valid = true;
    c.build = map.builds;
    c.size = map.width();
    c.vp = vp;
    c.casters.clear();
    c.matrices.clear();
    c.extents.clear();
    for (int index : s.opaque) {
        const DrawItem& it = s.list.items[static_cast<size_t>(index)];
        const int n = it.instances ? it.instanceCount : 0;
        c.casters.push_back({it.mesh, it.material, it.mesh->version(), n});
        // With centre x 1 and extent 0.5 the half size about the origin is 1.5, the farthest the
        // box gets from the point the matrix turns and scales about.
        const Vector3 e = it.mesh->bounds().extents, centre = it.mesh->bounds().center;
        // Half size about the mesh's origin, which is what the matrices move.
        const float half[3] = {std::fabs(centre.x) + e.x, std::fabs(centre.y) + e.y, std::fabs(centre.z) + e.z};
        for (int i = 0; i < std::max(n, 1); ++i) {
            c.matrices.push_back(it.instances ? it.instances[i] : it.matrix);
            c.extents.insert(c.extents.end(), half, half + 3);
        }
    }
    return false;
}

void RenderShadows(PipelineState& s, const Camera& cam, Light& light, float aspect) {
    static const int SM = Shader::PropertyToID("hf_ShadowMatrix"), SP = Shader::PropertyToID("hf_ShadowParams"),
                     ST = Shader::PropertyToID("hf_ShadowMap");
    if (!s.shadowCaster || !s.shadowMap->Ensure()) return;
    // Fit a sphere around the visible slice of the view so the map does not swim as the camera turns.
    float farD = std::min(cam.farClipPlane(), light.shadowDistance());
    Matrix4x4 camToWorld = Matrix4x4::TRS(cam.transform()->position(), cam.transform()->rotation(), Vector3::one());
    // Half height and half width of the view at distance 1. A field of view of 60 degrees gives ty
    // of about 0.577, so at distance 10 the corners lie 5.77 above and below the axis.
    float ty = std::tan(cam.fieldOfView() * Mathf::Deg2Rad * 0.5f), tx = ty * aspect;
    Vector3 corners[8];
    int k = 0;
    for (float d : {cam.nearClipPlane(), farD})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) corners[k++] = camToWorld.MultiplyPoint3x4({sx * tx * d, sy * ty * d, d});
    Vector3 centre;
    for (auto& c : corners) centre += c;
    centre /= 8.0f;
    float radius = 0;
    for (auto& c : corners) radius = std::max(radius, Vector3::Distance(c, centre));
    // The floor of 1 keeps texel above zero, which the snapping below divides by.
    radius = std::max(radius, 1.0f);
    Quaternion q = light.transform()->rotation();
    Matrix4x4 lightRot = Matrix4x4::Rotate(q).inverse();
    Vector3 lc = lightRot.MultiplyPoint3x4(centre);
    const int size = s.shadowMap->width();
    // World size of one map texel. A radius of 16 on a map of 1024 gives 32 / 1024 = 0.03125.
    float texel = 2 * radius / static_cast<float>(size);
    // Moves the map in whole texels, so edges do not shimmer as the camera slides. With a texel of
    // 0.03125, an x of 0.07 snaps down to 0.0625.
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    Matrix4x4 view = Matrix4x4::Translate(-lc) * lightRot;
    // The depth range reaches three radii towards the light but one away from it, so casters
    // outside the fitted sphere can still throw shadows into it.
    Matrix4x4 proj = Matrix4x4::Ortho(-radius, radius, -radius, radius, -radius * 3, radius);
    Matrix4x4 vp = proj * view;

    // Visibility is not tested here: a caster outside the view may still shadow something inside
    // it.
    s.opaque.clear();
    for (size_t i = 0; i < s.list.items.size(); ++i)
        if (s.list.items[i].castShadows && s.list.items[i].queue < RenderQueue::ALPHA_TEST + 50) s.opaque.push_back(static_cast<int>(i));
    // Built even when the old map is kept, since the item list is new for every camera and
    // Unshadowed reads these boxes later.
    s.reach.Build(-light.transform()->forward(), texel, s.list.items, s.opaque);
    // Has to come before BuildGroups, which reorders s.opaque. The cache compares casters one by
    // one in the order they were collected, and a sort by distance could change that order with
    // the camera.
    if (!ShadowMapCurrent(s.shadowCache, s, vp, texel * 0.25f)) {
        if (!Graphics::rehearsing()) ++RenderContext::Get().shadowMapDraws;
        s.shadowMap->target.Bind();
        gpu::Viewport(0, 0, size, size);
        gpu::Clear(false, nullptr, true, 1.0f);
        Graphics::SetViewProjection(view, proj);
        BuildGroups(s, s.opaque);
        s.passMeshes.clear();
        for (DrawGroup& g : s.groups) g.written = WriteRun(s, s.opaque, g.start, g.end);
        for (const DrawGroup& g : s.groups) DrawRun(s, s.opaque, g.start, g.end, g.written, s.shadowCaster->shader().get(), true);
    }

    // Maps clip coordinates from -1..1 to the 0..1 used for texture lookup and depth compare: -1 *
    // 0.5 + 0.5 = 0 and 1 * 0.5 + 0.5 = 1.
    Matrix4x4 bias = Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
    ShaderValue v;
    v.type = ShaderValue::Type::Matrix;
    v.matrix = bias * vp;
    Shader::SetGlobal(SM, v);
    v.type = ShaderValue::Type::Vector;
    // The second value is one texel in map coordinates and the third the receiver's offset in
    // world units, which ShadowReach::Build counts in its margin. Raising the 1.5 here means
    // raising that margin too.
    v.vector = {light.shadowStrength(), 1.0f / static_cast<float>(size), texel * 1.5f, 0.0008f};
    Shader::SetGlobal(SP, v);
    v.type = ShaderValue::Type::Texture;
    v.texture = s.shadowMap;
    Shader::SetGlobal(ST, v);
}

// True when no caster in `r` may shadow any of items[order[start..end)].
bool Unshadowed(const ShadowReach& r, const std::vector<DrawItem>& items, const std::vector<int>& order, size_t start, size_t end) {
    if (!r.shadows) return true;
    // One item that may be shadowed decides for the whole run, because a run is drawn with a
    // single shader variant.
    for (size_t i = start; i < end; ++i) {
        const DrawItem& it = items[static_cast<size_t>(order[i])];
        // A caster's box always lies towards the light from itself.
        if (it.castShadows || r.Reaches(it.bounds)) return false;
    }
    return true;
}

// Globals outlast a camera, so without this a camera that has no shadows would still see the
// parameters and map set for an earlier one.
void NoShadows() {
    static const int SP = Shader::PropertyToID("hf_ShadowParams"), ST = Shader::PropertyToID("hf_ShadowMap");
    ShaderValue v;
    v.type = ShaderValue::Type::Vector;
    Shader::SetGlobal(SP, v);
    Shader::SetGlobal(ST, ShaderValue{});
}

}  // namespace

Registry& GetRegistry() { return RenderContext::Get().registry; }

// Makes the map on first use and again when the size setting changes. Raising `builds` tells
// ShadowMapCurrent that the remembered depth no longer exists.
bool ShadowMap::Ensure() {
    const int size = RenderSettings::shadowMapSize();
    if (target.live() && size == _width) return true;
    ++builds;
    target.Release();
    depth.Release();
    _width = _height = size;
    depth.Image(gpu::PixelFormat::Depth24, size, size, nullptr);
    depth.SetSampler(gpu::Filter::Linear, gpu::Filter::Linear, gpu::Wrap::Clamp);
    // Lookups return the result of a depth comparison, so linear filtering blends neighbouring lit
    // and shadowed answers instead of raw depths.
    depth.SetDepthCompare();
    target.AttachDepth(depth);
    target.NoColor();
    return target.Complete();
}

// Returns 0 before the map exists. Otherwise the depth texture is left bound as a side effect.
unsigned ShadowMap::nativeTexture() {
    if (!depth.live()) return 0;
    depth.Bind();
    return depth.name();
}

void ShadowReach::Build(Vector3 light, float texel, const std::vector<DrawItem>& items, const std::vector<int>& casters) {
    shadows = true;
    toLight = light;
    // How far past a caster's outline a lookup can still see it: the bilinear footprint (a
    // texel), the receiver's offset along its normal (1.5), how far the caster may have moved
    // since the map was drawn (a quarter), and half a texel to spare.
    margin = 3.25f * texel;
    lows.clear();
    highs.clear();
    for (int index : casters) {
        const Bounds& b = items[static_cast<size_t>(index)].bounds;
        lows.push_back(b.min());
        highs.push_back(b.max());
    }
}

bool ShadowReach::Reaches(const Bounds& world) const {
    // Growing the one receiver box by the margin has the same effect as growing every caster box,
    // at less cost.
    const Vector3 lo = world.min() - Vector3::one() * margin, hi = world.max() + Vector3::one() * margin;
    for (size_t k = 0; k < lows.size(); ++k) {
        // A caster point c shadows a receiver point r when c = r + t * toLight for some t > 0: the
        // ray from the origin towards the light through the box of differences c - r.
        const Vector3 dlo = lows[k] - hi, dhi = highs[k] - lo;
        // The range of t for which the ray is inside the box, narrowed axis by axis. Leaving out
        // the margin, with the light straight up, a receiver at y 0..1 and a caster at 3..4 give
        // differences 2..4, a hit. A caster at -4..-3 gives -5..-3, which ends before t0 = 0, a
        // miss.
        float t0 = 0, t1 = std::numeric_limits<float>::infinity();
        bool hit = true;
        for (int a = 0; a < 3 && hit; ++a) {
            const float d = toLight[a];
            // The ray runs along this slab and never crosses its sides, so it hits only if the
            // slab contains the origin. This also avoids dividing by almost zero.
            if (std::fabs(d) < 1e-6f) {
                hit = dlo[a] <= 0 && dhi[a] >= 0;
                continue;
            }
            float u = dlo[a] / d, v = dhi[a] / d;
            // A negative direction component meets the far side first.
            if (u > v) std::swap(u, v);
            t0 = std::max(t0, u);
            t1 = std::min(t1, v);
            hit = t0 <= t1;
        }
        if (hit) return true;
    }
    return false;
}

Bounds Encapsulate(const Bounds& a, const Bounds& b) {
    Vector3 lo, hi;
    const Vector3 alo = a.min(), ahi = a.max(), blo = b.min(), bhi = b.max();
    for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(alo[i], blo[i]);
        hi[i] = std::max(ahi[i], bhi[i]);
    }
    // Back from corners to centre and half size: 0..2 joined with 1..5 is 0..5, so both are 2.5.
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Absolute matrix entries give the axis-aligned box around the transformed one, which can be
// larger than the mesh needs. A cube of half size 1 turned 45 degrees about z gets 0.707 + 0.707 =
// 1.414 in x and y.
Bounds TransformBounds(const Bounds& b, const Matrix4x4& m) {
    Vector3 c = m.MultiplyPoint3x4(b.center);
    Vector3 e;
    for (int i = 0; i < 3; ++i)
        e[i] = std::fabs(m(i, 0)) * b.extents.x + std::fabs(m(i, 1)) * b.extents.y + std::fabs(m(i, 2)) * b.extents.z;
    return {c, e};
}

bool DrawList::InFrustum(const Bounds& b) const {
    for (const Vector4& p : planes) {
        // How far the box reaches along the plane's normal. A box is rejected only when it lies
        // wholly behind one plane, so one near a corner of the view may pass without being seen;
        // nothing visible is dropped.
        float r = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
        if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w < -r) return false;
    }
    return true;
}

void DrawList::Add(Renderer& r, Mesh* mesh, const Matrix4x4& matrix, const Bounds& worldBounds, int sortingOrder) {
    bool vis = InFrustum(worldBounds);
    bool casts = r.shadowCastingMode() == ShadowCastingMode::On;
    // Shadow casters outside the view are kept with `visible` false: RenderShadows uses them and
    // the colour pass skips them.
    if (!vis && !casts) return;
    // Depth along the view direction, not the distance to the camera, so items side by side on a
    // plane facing the camera sort as equal.
    float dist = Vector3::Dot(worldBounds.center - cameraPosition, cameraForward);
    for (const auto& m : r.materials()) {
        if (!m) continue;
        DrawItem it;
        it.mesh = mesh;
        // A plain pointer that owns nothing: the renderer's materials must live until the camera's
        // draws are done.
        it.material = m.get();
        it.matrix = matrix;
        it.queue = m->renderQueue();
        it.sortingOrder = sortingOrder;
        it.distance = dist;
        it.bounds = worldBounds;
        it.castShadows = casts && it.queue < RenderQueue::ALPHA_TEST + 50;
        it.visible = vis;
        items.push_back(it);
    }
}

void RenderCamera(Camera& cam, RenderTexture* target, Shader* replacement, const char* tag) {
    if (!Graphics::active()) return;
    PipelineState& s = State();
    EnsureAssets(s);
    RenderTexture* previous = RenderTexture::active();
    int w = target ? target->width() : Screen::width(), h = target ? target->height() : Screen::height();
    float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
    Matrix4x4 view = cam.worldToCameraMatrix();
    Matrix4x4 proj = Matrix4x4::Perspective(cam.fieldOfView(), aspect, cam.nearClipPlane(), cam.farClipPlane());
    Matrix4x4 vp = proj * view;

    DrawList& list = s.list;
    list.Clear();
    list.cameraPosition = cam.transform()->position();
    list.cameraForward = cam.transform()->forward();
    for (int i = 0; i < 3; ++i) {
        list.planes[i * 2] = Plane(vp, i, 1);
        list.planes[i * 2 + 1] = Plane(vp, i, -1);
    }
    uint32_t mask = cam.cullingMask();
    for (Renderer* r : GetRegistry().renderers) {
        if (!r->isActiveAndEnabled()) continue;
        int layer = r->gameObject()->layer();
        // The range check comes first because shifting a 32-bit value by a negative amount or by
        // 32 and more is undefined.
        if (layer < 0 || layer > 31 || !(mask & (1u << layer))) continue;
        r->CollectDraws(list, cam);
    }
    auto& gs = RenderContext::Get().graphics;
    // Queued draws are read again for each camera and emptied only at the end of RenderFrame.
    for (const QueuedDraw& q : gs.queued) {
        if (q.layer < 0 || q.layer > 31 || !(mask & (1u << q.layer))) continue;
        DrawItem it;
        it.mesh = q.mesh;
        it.material = q.material;
        it.matrix = q.matrix;
        it.queue = q.material->renderQueue();
        it.castShadows = q.castShadows && it.queue < RenderQueue::ALPHA_TEST + 50;
        if (q.instanced) {
            // These point into the shared queue arrays, which must not grow while the list is in
            // use. Each instance has one matrix and four floats of data.
            it.instances = gs.queuedMatrices.data() + q.firstInstance;
            it.instanceData = gs.queuedData.data() + q.firstInstance * 4;
            it.instanceCount = q.instanceCount;
            // The union of all instance boxes, used for the shadow test. Instance 0 starts it, so
            // the count must be at least 1. No frustum test is made, and `visible` and `distance`
            // keep their defaults.
            it.bounds = TransformBounds(q.bounds, it.instances[0]);
            for (int k = 1; k < q.instanceCount; ++k) it.bounds = Encapsulate(it.bounds, TransformBounds(q.bounds, it.instances[k]));
        } else {
            Bounds b = TransformBounds(q.mesh->bounds(), q.matrix);
            it.bounds = b;
            it.visible = list.InFrustum(b);
            it.distance = Vector3::Dot(b.center - list.cameraPosition, list.cameraForward);
        }
        list.items.push_back(it);
    }

    SetFrameGlobals(cam, w, h);
    Light* light = Light::main();
    // Cleared for each camera, so that Unshadowed does not test against the casters of the one
    // before.
    s.reach.shadows = false;
    if (!replacement && light && light->shadows() != LightShadows::None) RenderShadows(s, cam, *light, aspect);
    else NoShadows();
    // Shadow-free variants wait until one real frame has been drawn on the current device
    // generation; RenderFrame resets the count when that changes.
    const bool variants = s.frames > 0;

    // Comes after the shadow pass, which binds its own target and view-projection.
    RenderTexture::SetActive(target);
    Graphics::SetViewProjection(view, proj);
    switch (cam.clearFlags()) {
    // The horizon colour fills the screen even if there is no sky material to draw over it.
    case CameraClearFlags::Skybox: Graphics::Clear(true, true, RenderSettings::skyHorizonColor()); break;
    case CameraClearFlags::SolidColor: Graphics::Clear(true, true, cam.backgroundColor()); break;
    case CameraClearFlags::Depth: Graphics::Clear(true, false, cam.backgroundColor()); break;
    case CameraClearFlags::Nothing: break;
    }

    // The replacement shader's value for the tag picks the items: materials whose shader has
    // another value are left out. An empty value turns the filter off.
    std::string wanted = replacement && tag && *tag ? replacement->GetTag(tag) : std::string();
    s.opaque.clear();
    s.transparent.clear();
    for (size_t i = 0; i < list.items.size(); ++i) {
        DrawItem& it = list.items[i];
        if (!it.visible || !it.material) continue;
        if (!wanted.empty() && (!it.material->shader() || it.material->shader()->GetTag(tag) != wanted)) continue;
        (it.queue < RenderQueue::ALPHA_TEST + 50 ? s.opaque : s.transparent).push_back(static_cast<int>(i));
    }
    BuildGroups(s, s.opaque);
    auto& items = list.items;
    // Far to near within a queue and sorting order, so that blending layers correctly. These items
    // are drawn one by one, since merging them into runs could break that order.
    std::sort(s.transparent.begin(), s.transparent.end(), [&](int x, int y) {
        const DrawItem& a = items[static_cast<size_t>(x)];
        const DrawItem& b = items[static_cast<size_t>(y)];
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.distance != b.distance) return a.distance > b.distance;
        return x < y;  // ties in the order they were added
    });
    // Every draw's instance records first (in drawing order), then the draws.
    s.passMeshes.clear();
    for (DrawGroup& g : s.groups) {
        g.written = WriteRun(s, s.opaque, g.start, g.end);
        g.unshadowed = variants && Unshadowed(s.reach, items, s.opaque, g.start, g.end);
    }
    const bool sky = cam.clearFlags() == CameraClearFlags::Skybox && s.sky;
    Mesh& skyMesh = FullScreenTriangle();
    bool skyWritten = false;
    // If an opaque run already uses this mesh, its records must survive until that run is drawn,
    // so the sky passes its matrix at draw time. Otherwise the mesh is claimed here, which keeps a
    // transparent item from overwriting the sky's records too early.
    if (sky && std::find(s.passMeshes.begin(), s.passMeshes.end(), &skyMesh) == s.passMeshes.end()) {
        const Matrix4x4 identity = Matrix4x4::identity();
        WriteInstances(skyMesh, &identity, nullptr, 1);
        s.passMeshes.push_back(&skyMesh);
        skyWritten = true;
    }
    s.transparentWritten.clear();
    s.transparentUnshadowed.clear();
    for (size_t i = 0; i < s.transparent.size(); ++i) {
        s.transparentWritten.push_back(WriteRun(s, s.transparent, i, i + 1));
        s.transparentUnshadowed.push_back(variants && Unshadowed(s.reach, items, s.transparent, i, i + 1));
    }

    for (const DrawGroup& g : s.groups) DrawRun(s, s.opaque, g.start, g.end, g.written, replacement, false, g.unshadowed);
    // The sky after the opaque geometry, at the far plane: the depth test skips what is covered.
    if (sky && BindPass(*s.sky->shader(), s.sky.get(), 0, PassUse::Sky)) {
        if (skyWritten) DrawWritten(skyMesh, 1);
        else DrawBound(skyMesh, Matrix4x4::identity(), nullptr, nullptr, 1);
    }
    for (size_t i = 0; i < s.transparent.size(); ++i)
        DrawRun(s, s.transparent, i, i + 1, s.transparentWritten[i] != 0, replacement, false, s.transparentUnshadowed[i] != 0);
    // The last pass may have left depth writes off or alpha to coverage on; whatever clears or
    // draws next starts from a known state.
    gpu::RenderState after = gpu::state();
    after.depthWrite = true;
    after.alphaToCoverage = false;
    gpu::Apply(after);
    RenderTexture::SetActive(previous);
}

void RenderFrame() {
    Graphics::BeginFrameStats();
    auto& gs = RenderContext::Get().graphics;
    if (Graphics::active()) {
        PipelineState& s = State();
        if (s.framesIn != gpu::generation()) {
            s.framesIn = gpu::generation();
            s.frames = 0;
        }
        s.cameras.clear();
        for (Camera* c : GetRegistry().cameras)
            if (c->isActiveAndEnabled()) s.cameras.push_back(c);
        // By depth, ties in creation order: an insertion sort, stable without a buffer (a few cameras).
        for (size_t i = 1; i < s.cameras.size(); ++i)
            for (size_t j = i; j > 0 && s.cameras[j]->depth() < s.cameras[j - 1]->depth(); --j) std::swap(s.cameras[j], s.cameras[j - 1]);
        RenderTexture::SetActive(nullptr);
        // With no camera nothing else would clear the screen, and old contents could show.
        if (s.cameras.empty()) Graphics::Clear(true, true, Color::Hex(0x20242c));
        for (Camera* cam : s.cameras) {
            s.effects.clear();
            // Effects run in component order. Those that report no change are left out, so a
            // camera with none left draws straight to its target without a temporary.
            for (const auto& c : cam->gameObject()->components())
                if (auto* e = dynamic_cast<ImageEffect*>(c.get()); e && c->isActiveAndEnabled() && !c->IsDestroying() && e->ChangesImage())
                    s.effects.push_back(e);
            RenderTexture* finalTarget = cam->targetTexture();
            Shader* replacement = cam->replacementShader();
            const char* tag = cam->replacementTag().c_str();
            if (s.effects.empty()) {
                RenderCamera(*cam, finalTarget, replacement, tag);
                continue;
            }
            int w = cam->pixelWidth(), h = cam->pixelHeight();
            RenderTexture* src = RenderTexture::GetTemporary(w, h, 24);
            RenderCamera(*cam, src, replacement, tag);
            // Each effect reads the image before it. With two effects, the camera draws to A, the
            // first goes from A to B and A is released, then the second goes from B to the final
            // target and B is released. The final target itself is never released here.
            for (size_t i = 0; i < s.effects.size(); ++i) {
                bool last = i + 1 == s.effects.size();
                RenderTexture* dst = last ? finalTarget : RenderTexture::GetTemporary(w, h, 0);
                RenderTexture::SetActive(dst);
                // One captured reference keeps the guarded call inside std::function's own storage.
                struct Call {
                    ImageEffect* effect;
                    RenderTexture *src, *dst;
                } call{s.effects[i], src, dst};
                // A rehearsal does not call game code; the effect's own draws are built at the real one.
                if (!Graphics::rehearsing()) Runtime::Guard("OnRenderImage", [&call] { call.effect->OnRenderImage(call.src, call.dst); });
                RenderTexture::ReleaseTemporary(src);
                src = dst;
            }
        }
        RenderTexture::SetActive(nullptr);
        Graphics::SetViewProjection(Matrix4x4::identity(), Matrix4x4::identity());
        if (!Graphics::rehearsing()) ++s.frames;
    }
    // A rehearsal leaves the queue in place, so the real frame still finds its draws.
    if (Graphics::rehearsing()) return;
    // Also reached when graphics are inactive, or the queue would grow frame after frame. The
    // three are emptied together because queued draws index into the other two.
    gs.queued.clear();
    gs.queuedMatrices.clear();
    gs.queuedData.clear();
}

namespace {
// The value is not the point: initialising it runs the lambda at program start, which registers
// the module.
const bool g_registered = [] {
    Runtime::RegisterModule("render", [](Runtime& rt) {
        // This runtime's render state, made before anything draws and destroyed with the runtime.
        rt.Service<RenderContext>();
        // Cameras and their effects at 0; the UI draws at 1000 on top.
        rt.AddHook(FramePhase::Render, [] { RenderFrame(); }, 0);
    });
    return true;
}();
}  // namespace

}  // namespace engine::detail
