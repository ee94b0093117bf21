#pragma once
// Internal to the render module (and its tests): what renderers hand to cameras, the registries
// and the pipeline that turns them into GL draws.
#include <cstdint>
#include <vector>

#include "engine/core/math/Matrix4x4.h"
#include "engine/render/Mesh.h"

namespace engine {
class Camera;
class Renderer;
class Light;
class Material;
class Shader;
class RenderTexture;

namespace detail {

struct DrawItem {
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    Matrix4x4 matrix;
    int queue = 0;
    int sortingOrder = 0;
    float distance = 0;           // along the camera's view axis
    bool castShadows = false;
    bool visible = true;          // inside the camera's frustum
    const Matrix4x4* instances = nullptr;  // already instanced (Graphics::DrawMeshInstanced)
    const float* instanceData = nullptr;
    int instanceCount = 0;
};

class DrawList {
public:
    std::vector<DrawItem> items;
    Vector3 cameraPosition, cameraForward;
    Vector4 planes[6];  // frustum planes, inward normals
    void Clear() { items.clear(); }
    bool InFrustum(const Bounds& worldBounds) const;
    // Adds a draw of `mesh` per material of `renderer` (distance from the matrix's position).
    void Add(Renderer& renderer, Mesh* mesh, const Matrix4x4& matrix, const Bounds& worldBounds, int sortingOrder = 0);
};

struct Registry {
    std::vector<Camera*> cameras;
    std::vector<Renderer*> renderers;
    std::vector<Light*> lights;
};
Registry& GetRegistry();

template <class T>
void RegistryRemove(std::vector<T*>& v, T* p) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == p) { v.erase(v.begin() + static_cast<long>(i)); return; }
}
template <class T>
void RegistryAdd(std::vector<T*>& v, T* p) {
    for (T* q : v)
        if (q == p) return;
    v.push_back(p);
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

// Renders `camera` into `target` (nullptr: the screen); replacement as Camera::RenderWithShader.
void RenderCamera(Camera& camera, RenderTexture* target, Shader* replacement, const char* tag);
// Renders every enabled camera by depth, with their image effects; the frame's render hook.
void RenderFrame();
// Binds a pass of `shader` with `material`'s values (shader defaults, then globals); false if
// it cannot draw.
bool BindPass(Shader& shader, Material* material, int pass, bool instanced);
// Draws `mesh` with the bound pass, once or instanced.
void DrawBound(Mesh& mesh, const Matrix4x4& matrix, const Matrix4x4* instances, const float* data, int count);
// A triangle covering the screen, uv 0..1 over it.
Mesh& FullScreenTriangle();

}  // namespace detail
}  // namespace engine
