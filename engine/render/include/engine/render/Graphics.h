#pragma once
// Graphics: the GL context seen from the renderer, immediate draws, blits and per-frame stats.
// The platform attaches a context; without one every call here is a harmless no-op.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math/Bounds.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"

namespace engine {

class Mesh;
class Material;
class Texture;
class RenderTexture;

// RGBA8 pixels, rows bottom first (GL order). (engine::Image is the UI graphic.)
struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Color GetPixel(int x, int y) const;
};

class Graphics {
public:
    // Platform side: a context is current; `framebuffer` is what "the screen" means (0 for a window).
    static void AttachContext(unsigned framebuffer, int width, int height);
    static void SetScreenFramebuffer(unsigned framebuffer, int width, int height);
    static void DetachContext();
    static bool active();
    // Changes whenever a context comes or goes; GL names from another generation are stale.
    static unsigned contextGeneration();
    static unsigned screenFramebuffer();
    // Platform side: how to get a readable framebuffer of the screen (resolving multisampling).
    static void SetScreenReadback(std::function<unsigned()> resolve);

    // Copies source into dest (nullptr: the screen) through a material pass (-1: every pass);
    // the material sees the source as "_MainTex". Leaves dest as the active target.
    static void Blit(Texture* source, RenderTexture* dest);
    static void Blit(Texture* source, RenderTexture* dest, Material* material, int pass = -1);
    // Clears the active target.
    static void Clear(bool clearDepth, bool clearColor, Color color, float depth = 1.0f);

    // Immediate draws with the pass made current by Material::SetPass, in the view set here.
    static void SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection);
    static void DrawMeshNow(Mesh& mesh, const Matrix4x4& matrix);
    static void DrawMeshNow(Mesh& mesh, const Matrix4x4& matrix, Material& material, int pass = -1);

    // Queued for this frame's cameras (mesh and material must live until the frame is rendered).
    static void DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int layer = 0);
    // One instanced draw per camera; `data` (optional) reaches the shader as hf_InstanceData.
    // An opaque draw casts shadows unless `castShadows` is false. `bounds` (each instance's, in its
    // own space; the mesh's when null) must hold what the shader draws, for telling whether any
    // shadow can reach it.
    static void DrawMeshInstanced(Mesh* mesh, Material* material, const Matrix4x4* matrices, int count,
                                  int layer = 0, const float* data4 = nullptr, bool castShadows = true,
                                  const Bounds* bounds = nullptr);

    // The active target's pixels.
    static PixelImage ReadPixels();
    static PixelImage ReadPixels(RenderTexture* rt);
    // The same into `into`, reusing its buffer (a capture reads every frame).
    static void ReadPixels(RenderTexture* rt, PixelImage& into);

    // Draw calls since the last BeginFrameStats (the render phase resets it each frame).
    static int drawCalls();
    static void BeginFrameStats();
    // Times the shadow map has been drawn in this runtime; a frame whose casters stand still
    // reuses the map and adds none.
    static int shadowMapDraws();

    // Shader warm-up (on by default): the first frame in a context is rehearsed without drawing
    // and each distinct draw state drawn once ahead on contexts sharing this one's objects, in
    // parallel, where the platform can make them and the driver has shaders to build. Pictures
    // are the same either way.
    // `evenIfCached` skips the probe that leaves the rest when the driver has the first state's
    // shaders cached (tests, to have every state drawn ahead).
    static void SetShaderWarmUp(bool on, bool evenIfCached = false);
    // States drawn ahead at this runtime's last warm-up (0: it did not run; one or a few: the
    // first showed the driver had what it needed cached, so the rest were left), and from the
    // frame after it on, the variants of those draws' programs drawn then too.
    static int warmedStates();
    // True while the frame's render is being rehearsed: what a render hook takes from a frame's
    // queue is left for the real render.
    static bool rehearsing();
};

}  // namespace engine
