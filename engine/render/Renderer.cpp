#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "detail/RenderContext.h"

namespace engine {

Renderer::~Renderer() {
    if (auto* ctx = detail::RenderContext::Find()) detail::RegistryRemove(ctx->registry.renderers, this);
}

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
    static const std::shared_ptr<Material> none;
    return _materials.empty() ? none : _materials[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    if (_materials.empty()) _materials.push_back(std::move(m));
    else _materials[0] = std::move(m);
}

bool Renderer::AnyOnLayers(uint32_t mask) {
    auto on = [mask](int layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)); };
    for (Renderer* r : detail::GetRegistry().renderers)
        if (on(r->gameObject()->layer()) && r->isActiveAndEnabled()) return true;
    for (const detail::QueuedDraw& q : detail::RenderContext::Get().graphics.queued)
        if (on(q.layer)) return true;
    return false;
}

void Renderer::OnEnable() { detail::RegistryAdd(detail::GetRegistry().renderers, this); }
void Renderer::OnDisable() { detail::RegistryRemove(detail::GetRegistry().renderers, this); }

// ---- MeshRenderer ----

MeshRenderer* MeshRenderer::Attach(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    auto* f = go->GetComponent<MeshFilter>();
    if (!f) f = go->AddComponent<MeshFilter>();
    f->SetMesh(std::move(mesh));
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMaterial(std::move(material));
    return r;
}

Bounds MeshRenderer::bounds() const {
    auto* f = GetComponent<MeshFilter>();
    if (!f || !f->mesh()) return {transform()->position(), {}};
    return detail::TransformBounds(f->mesh()->bounds(), transform()->localToWorldMatrix());
}

void MeshRenderer::CollectDraws(detail::DrawList& out, const Camera&) {
    auto* f = GetComponent<MeshFilter>();
    if (!f || !f->mesh()) return;
    if (_materials.empty()) {
        auto& fallback = detail::RenderContext::Get().litFallback;
        if (!fallback) {
            auto sh = Shader::Find("Lit");
            if (!sh) return;
            fallback = std::make_shared<Material>(sh);
        }
        _materials.push_back(fallback);
    }
    const Matrix4x4& m = transform()->localToWorldMatrix();
    out.Add(*this, f->mesh().get(), m, detail::TransformBounds(f->mesh()->bounds(), m), _sortingOrder);
}

// ---- Light ----

Light* Light::main() {
    for (Light* l : detail::GetRegistry().lights)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}
void Light::OnEnable() { detail::RegistryAdd(detail::GetRegistry().lights, this); }
void Light::OnDisable() { detail::RegistryRemove(detail::GetRegistry().lights, this); }

// ---- RenderSettings ----

namespace {
detail::RenderLook& Look() { return detail::RenderContext::Get().look; }
}  // namespace

Color RenderSettings::skyTopColor() { return Look().skyTop; }
void RenderSettings::SetSkyTopColor(Color c) { Look().skyTop = c; }
Color RenderSettings::skyHorizonColor() { return Look().skyHorizon; }
void RenderSettings::SetSkyHorizonColor(Color c) { Look().skyHorizon = c; }
Color RenderSettings::ambientSkyColor() { return Look().ambientSky; }
void RenderSettings::SetAmbientSkyColor(Color c) { Look().ambientSky = c; }
Color RenderSettings::ambientGroundColor() { return Look().ambientGround; }
void RenderSettings::SetAmbientGroundColor(Color c) { Look().ambientGround = c; }
int RenderSettings::shadowMapSize() { return Look().shadowMapSize; }
void RenderSettings::SetShadowMapSize(int texels) { Look().shadowMapSize = std::clamp(texels, 256, 4096); }
void RenderSettings::Reset() { Look() = {}; }

}  // namespace engine
