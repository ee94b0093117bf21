#pragma once
// Renderer: base of everything a camera draws (meshes, sprites, particles, trails).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;
namespace detail { class DrawList; }

enum class ShadowCastingMode { Off, On };

class Renderer : public Component {
public:
    ~Renderer() override;

    // The first material, or nullptr.
    Material* material() const { return _materials.empty() ? nullptr : _materials[0].get(); }
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& materials() const { return _materials; }
    void SetMaterials(std::vector<std::shared_ptr<Material>> m) { _materials = std::move(m); }

    ShadowCastingMode shadowCastingMode() const { return _shadowCasting; }
    void SetShadowCastingMode(ShadowCastingMode m) { _shadowCasting = m; }
    // Order among transparent renderers (sprites, particles, trails): higher draws later.
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int o) { _sortingOrder = o; }

    void OnEnable() override;
    void OnDisable() override;

    // Whether anything would be drawn on these layers (bit i: layer i): an active, enabled renderer
    // there or a draw queued this frame. Lets an effect skip its passes when there is nothing.
    static bool AnyOnLayers(uint32_t layerMask);

    // Renderer side: adds this frame's draws for `camera`.
    virtual void CollectDraws(detail::DrawList& out, const Camera& camera) = 0;

protected:
    std::vector<std::shared_ptr<Material>> _materials;
    ShadowCastingMode _shadowCasting = ShadowCastingMode::On;
    int _sortingOrder = 0;
};

}  // namespace engine
