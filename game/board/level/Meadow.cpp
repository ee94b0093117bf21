#include "game/board/level/Meadow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace hayfield {

using engine::Vector3;

namespace {
// The first quad out from the hole's edge, how much each next one grows (the rim changes fastest
// near the board, seen from close by), and the most a quad may span across the board's width.
constexpr float STEP = 2.0f;
constexpr float GROWTH = 2.0f;
constexpr float ACROSS = 2.0f;
// Rings of quads around the hole drawn apart before the rest: hedges and barns throw their
// shadows on the nearest ones, and the rest then draws without the shadow lookup.
constexpr int RINGS = 2;
// How far the meadow reaches in under the soil's rim, so no crack shows along it.
constexpr float INSET = 0.05f;
}  // namespace

MeadowAxis MeadowLines(float hole, float outer) {
    hole = std::clamp(hole, 1e-3f, outer);
    std::vector<float> side;  // from the hole's edge outwards
    for (float at = hole, step = STEP; at < outer; at += step, step *= GROWTH) side.push_back(at);
    if (side.size() > 1 && outer - side.back() < STEP * 0.5f) side.pop_back();
    side.push_back(outer);
    MeadowAxis axis;
    for (size_t i = side.size(); i-- > 0;) axis.lines.push_back(-side[i]);
    axis.low = axis.lines.size() - 1;
    const int steps = std::max(1, static_cast<int>(std::ceil(2 * hole / ACROSS)));
    for (int s = 1; s < steps; ++s) axis.lines.push_back(-hole + 2 * hole * static_cast<float>(s) / static_cast<float>(steps));
    axis.high = axis.lines.size();
    axis.lines.insert(axis.lines.end(), side.begin(), side.end());
    return axis;
}

void TileMeadow(engine::GameObject& meadow, const engine::GameObject* soil) {
    auto* renderer = meadow.GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->sharedMaterial()) return;
    const Vector3 at = meadow.transform()->localPosition(), size = meadow.transform()->localScale();
    // Without a soil centred on the meadow nothing is left out.
    float holeX = std::min(1.0f, size.x * 0.25f), holeZ = std::min(1.0f, size.z * 0.25f);
    bool cut = false;
    if (soil) {
        const Vector3 s = soil->transform()->localScale(), offset = soil->transform()->localPosition() - at;
        if (std::fabs(offset.x) < 1e-3f && std::fabs(offset.z) < 1e-3f && s.x > 2 * INSET && s.z > 2 * INSET &&
            s.x < size.x && s.z < size.z) {
            holeX = s.x * 0.5f - INSET;
            holeZ = s.z * 0.5f - INSET;
            cut = true;
        }
    }
    const MeadowAxis xs = MeadowLines(holeX, size.x * 0.5f), zs = MeadowLines(holeZ, size.z * 0.5f);
    const float top = at.y + size.y * 0.5f;
    // Drawn after the rest of the ground and what stands on it, which then hide it before it is shaded.
    renderer->sharedMaterial()->SetRenderQueue(engine::RenderQueue::GEOMETRY + 100);
    auto part = [&](size_t x0, size_t x1, size_t z0, size_t z1) {
        if (x0 >= x1 || z0 >= z1) return;
        auto mesh = std::make_shared<engine::Mesh>();
        for (size_t z = z0; z <= z1; ++z)
            for (size_t x = x0; x <= x1; ++x) {
                mesh->positions.push_back({at.x + xs.lines[x], top, at.z + zs.lines[z]});
                mesh->uvs.push_back({xs.lines[x] / size.x + 0.5f, zs.lines[z] / size.z + 0.5f});
            }
        const auto cols = static_cast<uint32_t>(x1 - x0 + 1);
        for (uint32_t r = 0; r < z1 - z0; ++r)
            for (uint32_t c = 0; c + 1 < cols; ++c) {
                // Clockwise seen from above: the face turned up is the front.
                const uint32_t a = r * cols + c, b = a + cols;
                mesh->indices.insert(mesh->indices.end(), {a, b, b + 1, a, b + 1, a + 1});
            }
        mesh->normals.assign(mesh->positions.size(), Vector3::up());
        mesh->RecalculateBounds();
        engine::GameObject* go = engine::GameObject::Create(meadow.name() + "Part", meadow.scene());
        go->transform()->SetParent(meadow.transform()->parent(), false);
        engine::MeshRenderer::Attach(go, mesh, renderer->sharedMaterial())->SetShadowCastingMode(engine::ShadowCastingMode::Off);
    };
    // Line k out from the hole on each side (past RINGS: the meadow's edge), kept inside the axis.
    auto lo = [](const MeadowAxis& a, int k) { return k > RINGS ? size_t{0} : a.low - std::min(a.low, static_cast<size_t>(k)); };
    auto hi = [](const MeadowAxis& a, int k) { return k > RINGS ? a.lines.size() - 1 : std::min(a.high + static_cast<size_t>(k), a.lines.size() - 1); };
    if (!cut) part(xs.low, xs.high, zs.low, zs.high);
    // Each ring as four parts: the near and far ones across its whole width, the sides between.
    for (int k = 0; k < RINGS + 1; ++k) {
        const size_t x0 = lo(xs, k + 1), x1 = hi(xs, k + 1), z0 = lo(zs, k + 1), z1 = hi(zs, k + 1);
        const size_t xi0 = lo(xs, k), xi1 = hi(xs, k), zi0 = lo(zs, k), zi1 = hi(zs, k);
        part(x0, x1, zi1, z1);
        part(x0, x1, z0, zi0);
        part(xi1, x1, zi0, zi1);
        part(x0, xi0, zi0, zi1);
    }
    renderer->SetEnabled(false);
}

}  // namespace hayfield
