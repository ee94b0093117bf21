/*
 * Keeps enabled renderers listed in the context's registry and answers whether a set of layers has
 * anything to draw. OnEnable and OnDisable maintain the list, and AnyOnLayers walks it.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "detail/RenderContext.h"

namespace engine {

Renderer::~Renderer() {
    if (auto* ctx = detail::RenderContext::Find()) detail::RegistryRemove(ctx->registry.renderers, this);
}

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
    // Gives the returned reference something lasting to point at when there are no materials.
    static const std::shared_ptr<Material> none;
    return _materials.empty() ? none : _materials[0];
}

// Replaces the first slot only; further materials stay as they are.
void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    if (_materials.empty()) _materials.push_back(std::move(m));
    else _materials[0] = std::move(m);
}

bool Renderer::AnyOnLayers(uint32_t mask) {
    // The range test comes first because shifting by 32 or more, or by a negative count, is
    // undefined. A mask of 5 accepts layers 0 and 2.
    auto on = [mask](int layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)); };
    for (Renderer* r : detail::GetRegistry().renderers)
        if (on(r->gameObject()->layer()) && r->isActiveAndEnabled()) return true;
    for (const detail::QueuedDraw& q : detail::RenderContext::Get().graphics.queued)
        if (on(q.layer)) return true;
    return false;
}

void Renderer::OnEnable() { detail::RegistryAdd(detail::GetRegistry().renderers, this); }
void Renderer::OnDisable() { detail::RegistryRemove(detail::GetRegistry().renderers, this); }

}  // namespace engine
