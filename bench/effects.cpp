// The outline effect at phone sizes with none, one and twelve objects on the "Outline" layer: a whole
// offscreen frame with and without it (the difference is its cost), the effect's own passes, and
// the heap allocations each makes per frame (the target is zero).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "bench/support/Headless.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "game/effects/OutlinePostEffect.h"

using namespace engine;

// Heap allocations of C++ code (ours and the standard library's) apart from all mallocs, which
// also count the GL driver's own bookkeeping: the software rasteriser allocates per draw and
// per tile, and that is not the effect's doing.
inline long g_news = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // new and delete here both use malloc / free
void* operator new(size_t n) {
    ++g_news;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int OUTLINE_LAYER = 8;

struct Scene {
    std::unique_ptr<GLContext> context;
    std::unique_ptr<Runtime> runtime;
    Camera* camera = nullptr;
    hayfield::OutlinePostEffect* effect = nullptr;

    bool Start(int w, int h, int outlined, bool withEffect) {
        context = CreateOffscreenContext({.width = w, .height = h, .msaa = 1});
        if (!context) return false;
        RuntimeOptions o = hfbench::HeadlessOptions();
        o.render = true;
        o.width = w;
        o.height = h;
        runtime = std::make_unique<Runtime>(o);
        auto* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->transform()->SetPosition({0, 10, -7});
        camGo->transform()->SetEulerAngles({58, 0, 0});
        camera = camGo->AddComponent<Camera>();
        camera->SetFieldOfView(40);
        GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({52, -35, 0});
        auto ground = std::make_shared<Material>("Lit");
        ground->SetColor(Color::Hex(0x7BC950));
        MeshRenderer::Attach(GameObject::Create("Ground"), Mesh::Primitive(PrimitiveType::Plane), ground);
        auto body = std::make_shared<Material>("Lit");
        body->SetColor(Color::Hex(0xEF5B5B));
        // Twelve movers' worth of parts; the first `outlined` of them on the layer.
        for (int i = 0; i < 12; ++i) {
            auto* go = GameObject::Create("Mover");
            go->transform()->SetPosition({(i % 4 - 1.5f) * 1.6f, 0.3f, (i / 4 - 1.0f) * 1.8f});
            go->transform()->SetLocalScale({0.7f, 0.5f, 0.8f});
            MeshRenderer::Attach(go, Mesh::Primitive(PrimitiveType::Cube), body);
            if (i < outlined) go->SetLayer(OUTLINE_LAYER);
        }
        if (withEffect) effect = camGo->AddComponent<hayfield::OutlinePostEffect>();
        for (int i = 0; i < 10; ++i) Frame();
        return true;
    }
    void Frame() {
        runtime->Step();
        context->Present();
    }
};

void Count(benchmark::State& state, long allocsBefore, long newsBefore) {
    double n = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(g_news - newsBefore) / n;
    state.counters["mallocs/frame"] = static_cast<double>(g_allocs - allocsBefore) / n;
}

void Frames(benchmark::State& state, bool withEffect) {
    Scene s;
    if (!s.Start(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), withEffect)) {
        state.SkipWithError("offscreen GL not available");
        return;
    }
    long allocs = g_allocs, news = g_news;
    for (auto _ : state) s.Frame();
    Count(state, allocs, news);
}

void BM_FrameWithoutOutline(benchmark::State& state) { Frames(state, false); }
void BM_FrameWithOutline(benchmark::State& state) { Frames(state, true); }

// The effect's passes alone, on a finished camera image.
void BM_OutlinePasses(benchmark::State& state) {
    Scene s;
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    if (!s.Start(w, h, static_cast<int>(state.range(2)), true)) {
        state.SkipWithError("offscreen GL not available");
        return;
    }
    RenderTexture source(w, h, 24), destination(w, h, 0);
    s.camera->SetTargetTexture(&source);
    s.camera->Render();
    s.camera->SetTargetTexture(nullptr);
    // The first passes compile the shaders and size the renderer's lists.
    for (int i = 0; i < 3; ++i) s.effect->OnRenderImage(&source, &destination);
    long allocs = g_allocs, news = g_news;
    for (auto _ : state) {
        s.effect->OnRenderImage(&source, &destination);
        s.context->Present();
    }
    Count(state, allocs, news);
    RenderTexture::SetActive(nullptr);
}

#define SIZES ->Args({540, 960, 0})->Args({540, 960, 1})->Args({540, 960, 12})->Args({1080, 1920, 0})->Args({1080, 1920, 1})->Args({1080, 1920, 12})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_FrameWithoutOutline) SIZES;
BENCHMARK(BM_FrameWithOutline) SIZES;
BENCHMARK(BM_OutlinePasses) SIZES;

}  // namespace
