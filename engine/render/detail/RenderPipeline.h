#pragma once
// Internal to the render module (and its tests): what renderers hand to cameras, the registries
// and the pipeline that turns them into GL draws.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Matrix4x4.h"
#include "engine/gpu/Texture.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {
class Camera;
class Renderer;
class Light;
class Material;
class Shader;
class RenderTexture;
class ImageEffect;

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
    Bounds bounds;  // in the world, every instance's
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
// The running runtime's registry.
Registry& GetRegistry();

// The shadow map as a texture that materials can sample (through the hf_ShadowMap global).
class ShadowMap final : public Texture {
public:
    gpu::Texture depth;
    gpu::Framebuffer target;
    unsigned builds = 0;  // counts (re)creations, so a cache of its contents can tell
    bool Ensure();
    unsigned nativeTexture() override;
};

// What the shadow map was last drawn from. The map is drawn again only when that changes: the
// light's view, the set of casters (mesh and its contents, material, instances) or a caster moving
// by more than a quarter of a map texel since the draw. Idle animations (a bobbing mover) move
// far less per frame, so a board at rest redraws its map every few frames, not every frame.
struct ShadowCaster {
    const Mesh* mesh;
    const Material* material;
    uint64_t version;
    int instances;  // 0: one plain draw
};
struct ShadowCache {
    unsigned build = 0;  // ShadowMap::builds when drawn
    int size = 0;
    Matrix4x4 vp;
    std::vector<ShadowCaster> casters;
    std::vector<Matrix4x4> matrices;  // per caster: its matrix, or its instances' matrices
    std::vector<float> extents;       // per matrix: the mesh's half size (x, y, z)
    bool valid = false;
};

// Which draws a shadow can fall on: a receiver is reached when some caster's box lies towards the
// light from some point of its box (grown by the lookup's filter and offset). The map holds the
// casters to within a quarter texel of where they are now.
struct ShadowReach {
    bool shadows = false;  // the frame's draws look shadows up
    Vector3 toLight;
    float margin = 0;      // world units
    std::vector<Vector3> lows, highs;  // per caster, its world box
    void Build(Vector3 toLight, float texel, const std::vector<DrawItem>& items, const std::vector<int>& casters);
    bool Reaches(const Bounds& world) const;
};

struct DrawGroup {
    size_t start, end;
    int queue;
    float distance;
    bool written = false;  // its instance records are in its mesh's buffer for this pass
    bool unshadowed = false;  // no caster reaches it
};

// The pipeline's buffers, reused every frame, and the materials it draws with itself.
struct PipelineState {
    DrawList list;
    std::vector<int> opaque, transparent;
    std::vector<DrawGroup> groups;
    std::vector<Matrix4x4> batch;
    std::vector<char> transparentWritten;  // per transparent draw, as DrawGroup::written
    std::vector<const Mesh*> passMeshes;   // meshes whose records this pass has written
    std::vector<float> batchData;
    std::vector<Camera*> cameras;
    std::vector<ImageEffect*> effects;
    std::shared_ptr<ShadowMap> shadowMap = std::make_shared<ShadowMap>();
    std::shared_ptr<Material> sky, shadowCaster;
    bool triedAssets = false;
    ShadowCache shadowCache;
    ShadowReach reach;
    // Frames drawn in the current context (its generation): its first one draws every receiver
    // with the shadow lookup, so it builds no more programs than it must; the unshadowed
    // variants follow from the next frame on, once the warm-up has had them drawn ahead.
    unsigned framesIn = 0;
    int frames = 0;
    std::vector<char> transparentUnshadowed;  // per transparent draw, as DrawGroup::unshadowed
};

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
// The smallest box holding both.
Bounds Encapsulate(const Bounds& a, const Bounds& b);

// Renders `camera` into `target` (nullptr: the screen); replacement as Camera::RenderWithShader.
void RenderCamera(Camera& camera, RenderTexture* target, Shader* replacement, const char* tag);
// Renders every enabled camera by depth, with their image effects; the frame's render hook.
void RenderFrame();
// How a bound pass is drawn: as the shader says, into the shadow map (back faces culled, depth
// offset), or over the whole target (no depth test, no culling; the sky keeps its depth test).
enum class PassUse { Draw, Shadow, FullScreen, Sky };
// Binds a pass of `shader` with `material`'s values (shader defaults, then globals); false if
// it cannot draw. `unshadowed`: no shadow caster reaches what is drawn (the pass's HF_UNSHADOWED
// variant, where it has one).
bool BindPass(Shader& shader, Material* material, int pass, PassUse use = PassUse::Draw, bool unshadowed = false);
// Draws `mesh` with the bound pass, once or instanced (its instance records written first).
void DrawBound(Mesh& mesh, const Matrix4x4& matrix, const Matrix4x4* instances, const float* data, int count);
// The two halves: records into `mesh`'s own instance buffer, and a draw of `count` of them. A
// pass writes all its records before its first draw: a software renderer takes every buffer
// write as a possible texture change and records the whole fragment state again (tens of KB)
// at the next draw, so a write before each draw gave every draw a state record of its own.
void WriteInstances(Mesh& mesh, const Matrix4x4* instances, const float* data, int count);
void DrawWritten(Mesh& mesh, int count);
// A triangle covering the screen, uv 0..1 over it.
Mesh& FullScreenTriangle();

}  // namespace detail
}  // namespace engine
