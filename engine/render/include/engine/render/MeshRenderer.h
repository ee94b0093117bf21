#pragma once
// MeshRenderer: draws the MeshFilter's mesh once per material (lit white when it has none).
// Opaque renderers that share mesh and material are drawn instanced.
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
public:
    // Adds a MeshFilter + MeshRenderer showing `mesh` with `material` to `go`.
    static MeshRenderer* Attach(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    // World-space bounds of the drawn mesh.
    Bounds bounds() const;
    void CollectDraws(detail::DrawList& out, const Camera& camera) override;
};

}  // namespace engine
