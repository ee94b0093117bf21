#pragma once
// The render module's state for one runtime: registries, the frame's queued draws, shader and
// mesh caches, shared materials and the GPU objects made for them. The runtime creates it with
// the module and destroys it (and every GPU object in it) with itself, so two runtimes one after
// another share nothing.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gpu/Buffer.h"
#include "engine/gpu/Texture.h"
#include "engine/gpu/WarmUp.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "detail/GraphicsState.h"
#include "detail/RenderPipeline.h"

namespace engine::detail {

struct RenderLook {
    Color skyTop = Color::Hex(0x6cb8ec);
    Color skyHorizon = Color::Hex(0xd9f0fb);
    Color ambientSky = Color::Hex(0xb9d4ea);
    Color ambientGround = Color::Hex(0x8c7d62);
    int shadowMapSize = 2048;
};

struct PooledTarget {
    std::unique_ptr<RenderTexture> rt;
    bool inUse;
    int lastFrame;
};

class RenderContext {
public:
    RenderContext();
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;
    // The running runtime's (made with it); throws without a runtime.
    static RenderContext& Get();
    // The same, or nullptr when there is no runtime or it is being torn down (for destructors).
    static RenderContext* Find();

    Registry registry;
    GraphicsState graphics;
    PipelineState pipeline;
    RenderLook look;

    // Shaders by name and the global property values.
    std::map<std::string, std::shared_ptr<Shader>> shaders;
    std::vector<ShaderValue> globals;
    const ShaderValue* Global(int id) const {
        if (id < 0 || static_cast<size_t>(id) >= globals.size() || globals[static_cast<size_t>(id)].type == ShaderValue::Type::None)
            return nullptr;
        return &globals[static_cast<size_t>(id)];
    }

    // Render targets: the active one and the pool of temporaries.
    RenderTexture* activeTarget = nullptr;
    std::vector<PooledTarget> targets;

    // Built-in assets, made on first use.
    std::map<PrimitiveType, std::shared_ptr<Mesh>> primitives;
    std::shared_ptr<Texture2D> white, black, softParticle;
    std::unique_ptr<Mesh> fullScreenTriangle;
    std::shared_ptr<Material> blit, trail, sprite, particle, litFallback;
    bool triedBlit = false, triedTrail = false, triedSprite = false, triedParticle = false;

    // The material pass bound for immediate draws and the GPU objects of instanced draws.
    struct Bound {
        Shader* shader = nullptr;
        Shader::Compiled* compiled = nullptr;
        int vpLoc = -1, vLoc = -1, pLoc = -1;
    } bound;
    std::vector<float> instanceScratch;
    gpu::Texture depthDummy;
    int drawCalls = 0;
    int shadowMapDraws = 0;  // times the shadow map was drawn (not kept from before)

    struct WarmUp {
        bool enabled = true, evenIfCached = false, rehearsing = false;
        unsigned generation = 0;  // the context it last ran in
        int states = 0;
        // The first frame's draws, whose variants they may switch to later (a shadow reaching
        // them, a first cut) are built at the next frame: see VariantStates.
        std::vector<gpu::DrawState> variants;
        // A warm-up that stopped early, whose threads may still be making their contexts: let
        // go (joined) at the next frame rather than waited for before the first.
        std::shared_ptr<void> stopped;
        // Started with the first shader loaded in a context, so its threads have their contexts
        // by the time the first frame is rehearsed.
        std::shared_ptr<void> early;
        unsigned earlyGeneration = 0;
        // Set while the warm-up looks ahead at the frame: runs a job (a program's link) on one
        // of its threads.
        std::function<void(std::function<void()>)> linkAhead;
        // Set while the rehearsal takes those programs: runs one job still waiting for a thread
        // here instead (false when there is none).
        std::function<bool()> helpAhead;
    } warmUp;
};

// A shader was loaded: the first in a context starts the warm-up's threads.
void ShaderLoaded();

// The draws of `states` again with each sibling variant of their programs (Shader::Siblings)
// not among them; compiles those programs.
std::vector<gpu::DrawState> VariantStates(const std::vector<gpu::DrawState>& states);

}  // namespace engine::detail
