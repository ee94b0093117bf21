/*
 * Draws a ribbon along the path of a moving object. LateUpdate drops the points that have outlived
 * their time and, while emitting, stores a new one once the object has moved far enough.
 * CollectDraws turns those points, plus the object's current position, into a strip of quads. The
 * points stay ordered oldest first, which both expiry and the ribbon rely on.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "detail/RenderContext.h"

namespace engine {

TrailRenderer::TrailRenderer() {
    _shadowCasting = ShadowCastingMode::Off;
    // One material for every trail of the runtime.
    auto& ctx = detail::RenderContext::Get();
    // The flag is set before the lookup, so a missing shader is searched for once per context;
    // without the material CollectDraws returns at once.
    if (!ctx.triedTrail) {
        ctx.triedTrail = true;
        if (auto sh = Shader::Find("Trail")) ctx.trail = std::make_shared<Material>(sh);
    }
    if (ctx.trail) _materials.push_back(ctx.trail);
    _mesh.SetDynamic(true);
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // Re-enabled after a jump: start from here rather than bridging the gap.
    if (_points.empty() && _emitting) AddPoint(transform()->position(), Time::time());
}

void TrailRenderer::LateUpdate() {
    float now = Time::time();
    size_t dead = 0;
    while (dead < _points.size() && now - _points[dead].time > _time) ++dead;
    if (dead) _points.erase(_points.begin(), _points.begin() + static_cast<long>(dead));
    // Expiry comes before this check, so a trail that has stopped emitting still runs out.
    if (!_emitting) return;
    Vector3 p = transform()->position();
    if (_points.empty() || Vector3::Distance(_points.back().position, p) >= _minVertexDistance) AddPoint(p, now);
}

void TrailRenderer::AddPoint(Vector3 p, float now) {
    if (_points.size() == _points.capacity()) {
        // At most a point a frame lives for `_time`: room for that at once, not by doublings.
        const float frame = std::max(Time::deltaTime(), 1.0f / 240.0f);
        // With a _time of 1 and frames of 1/64 s this is 64 + 2 = 66 points; the cap bounds the
        // estimate for a long _time.
        const size_t expected = static_cast<size_t>(std::min(std::ceil(_time / frame) + 2, 4096.0f));
        _points.reserve(std::max(_points.size() * 2, expected));
    }
    _points.push_back({p, now});
}

void TrailRenderer::CollectDraws(detail::DrawList& out, const Camera& camera) {
    if (_materials.empty()) return;
    // The head follows the object between stored points while emitting.
    size_t stored = _points.size();
    bool head = _emitting && stored > 0 && Vector3::Distance(_points.back().position, transform()->position()) > 1e-4f;
    size_t n = stored + (head ? 1 : 0);
    if (n < 2) return;
    auto at = [&](size_t i) { return i < stored ? _points[i].position : transform()->position(); };
    float total = 0;
    for (size_t i = 1; i < n; ++i) total += Vector3::Distance(at(i - 1), at(i));
    if (total <= 1e-5f) return;
    _mesh.positions.resize(n * 2);
    _mesh.uvs.resize(n * 2);
    _mesh.colors.resize(n * 2);
    _mesh.normals.resize(n * 2);
    _mesh.indices.resize((n - 1) * 6);
    Vector3 camPos = camera.transform()->position();
    Vector3 up = transform()->up();
    float fromHead = 0;
    // Runs from the head back because f is measured from there: points at x = 0, 3 and 4 get f =
    // 1, 0.25 and 0.
    for (size_t k = n; k-- > 0;) {
        Vector3 p = at(k);
        if (k + 1 < n) fromHead += Vector3::Distance(at(k + 1), p);
        // The direction between both neighbours, so a corner bends evenly; the two ends use their
        // single segment.
        Vector3 tangent = (at(std::min(k + 1, n - 1)) - at(k > 0 ? k - 1 : 0)).normalized();
        Vector3 side, normal;
        if (_alignment == TrailAlignment::View) {
            normal = (camPos - p).normalized();
            side = Vector3::Cross(tangent, normal).normalized();
        } else {
            normal = up;
            side = Vector3::Cross(up, tangent).normalized();
        }
        float f = fromHead / total;
        float half = _width.Evaluate(f) * _widthMultiplier * 0.5f;
        Color c = _colors.Evaluate(f);
        size_t v = k * 2;
        _mesh.positions[v] = p - side * half;
        _mesh.positions[v + 1] = p + side * half;
        _mesh.uvs[v] = {f, 0};
        _mesh.uvs[v + 1] = {f, 1};
        _mesh.colors[v] = _mesh.colors[v + 1] = c;
        _mesh.normals[v] = _mesh.normals[v + 1] = normal;
    }
    for (size_t k = 0; k + 1 < n; ++k) {
        uint32_t a = static_cast<uint32_t>(k * 2);
        uint32_t* ix = &_mesh.indices[k * 6];
        // Point k owns vertices a and a + 1, the next point a + 2 and a + 3: k = 1 gives triangles
        // 2, 3, 5 and 2, 5, 4.
        ix[0] = a; ix[1] = a + 1; ix[2] = a + 3; ix[3] = a; ix[4] = a + 3; ix[5] = a + 2;
    }
    _mesh.RecalculateBounds();
    _mesh.MarkChanged();
    // The positions are already in world space, hence the identity matrix and the mesh's own
    // bounds, recalculated just before.
    out.Add(*this, &_mesh, Matrix4x4::identity(), _mesh.bounds(), _sortingOrder);
}

}  // namespace engine
