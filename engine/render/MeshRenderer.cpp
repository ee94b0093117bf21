/*
 * Draws the mesh of the MeshFilter on the same object with this renderer's materials. A missing
 * filter or mesh draws nothing, and bounds then shrink to the object's position.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Shader.h"
#include "detail/RenderContext.h"

namespace engine {

MeshRenderer* MeshRenderer::Attach(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    auto* f = go->GetComponent<MeshFilter>();
    // An existing filter is reused and its mesh replaced, while a renderer is added on each call.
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
        // The fallback is stored in the list, so later draws skip the lookup. It is shared through
        // the render context: changing it here changes it for other renderers that fell back to
        // it.
        _materials.push_back(fallback);
    }
    const Matrix4x4& m = transform()->localToWorldMatrix();
    out.Add(*this, f->mesh().get(), m, detail::TransformBounds(f->mesh()->bounds(), m), _sortingOrder);
}

}  // namespace engine
