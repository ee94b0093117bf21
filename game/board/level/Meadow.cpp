#include "game/board/level/Meadow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace hayfield {

using engine::Vector3;

namespace {
// The first quad out from the hole's edge (and at most the quads across the board's span), and
// how much each next one grows: the rim changes fastest near the board, seen from close by.
constexpr float STEP = 2.0f;
constexpr float GROWTH = 2.0f;
// How far the meadow reaches in under the soil's rim, so no crack shows along it.
constexpr float INSET = 0.05f;
}  // namespace

std::vector<float> MeadowLines(float hole, float outer) {
    hole = std::clamp(hole, 1e-3f, outer);
    std::vector<float> side;  // from the hole's edge outwards
    for (float at = hole, step = STEP; at < outer; at += step, step *= GROWTH) side.push_back(at);
    if (side.size() > 1 && outer - side.back() < STEP * 0.5f) side.pop_back();
    side.push_back(outer);
    std::vector<float> lines;
    for (size_t i = side.size(); i-- > 0;) lines.push_back(-side[i]);
    const int steps = std::max(1, static_cast<int>(std::ceil(2 * hole / STEP)));
    for (int s = 1; s < steps; ++s) lines.push_back(-hole + 2 * hole * static_cast<float>(s) / static_cast<float>(steps));
    lines.insert(lines.end(), side.begin(), side.end());
    return lines;
}

void TileMeadow(engine::GameObject& meadow, const engine::GameObject* soil) {
    auto* renderer = meadow.GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->sharedMaterial()) return;
    const Vector3 at = meadow.transform()->localPosition(), size = meadow.transform()->localScale();
    // Without a soil centred on the meadow nothing is left out (the hole's lines are still drawn).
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
    const std::vector<float> xs = MeadowLines(holeX, size.x * 0.5f), zs = MeadowLines(holeZ, size.z * 0.5f);
    const float top = at.y + size.y * 0.5f;
    auto mesh = std::make_shared<engine::Mesh>();
    for (float z : zs)
        for (float x : xs) {
            mesh->positions.push_back({at.x + x, top, at.z + z});
            mesh->uvs.push_back({x / size.x + 0.5f, z / size.z + 0.5f});
        }
    const auto cols = static_cast<uint32_t>(xs.size());
    auto inside = [](float lo, float hi, float hole) { return lo >= -hole - 1e-4f && hi <= hole + 1e-4f; };
    for (uint32_t r = 0; r + 1 < zs.size(); ++r)
        for (uint32_t c = 0; c + 1 < cols; ++c) {
            if (cut && inside(xs[c], xs[c + 1], holeX) && inside(zs[r], zs[r + 1], holeZ)) continue;
            // Clockwise seen from above: the face turned up is the front.
            const uint32_t a = r * cols + c, b = a + cols;
            mesh->indices.insert(mesh->indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    mesh->normals.assign(mesh->positions.size(), Vector3::up());
    mesh->RecalculateBounds();
    engine::GameObject* plane = engine::GameObject::Create(meadow.name() + "Plane", meadow.scene());
    plane->transform()->SetParent(meadow.transform()->parent(), false);
    // Drawn after the rest of the ground and what stands on it, which then hide it before it is shaded.
    renderer->sharedMaterial()->SetRenderQueue(engine::RenderQueue::GEOMETRY + 100);
    engine::MeshRenderer::Attach(plane, mesh, renderer->sharedMaterial())->SetShadowCastingMode(engine::ShadowCastingMode::Off);
    renderer->SetEnabled(false);
}

}  // namespace hayfield
