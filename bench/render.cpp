// One offscreen frame of a board-sized scene: instanced grass quads, lit meshes with soft
// shadows, particles and a trail. HF_RENDER_SHOT=file.png writes the frame once as a picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace {

// Every call makes a new material. Objects meant to share one must share the pointer, as the grass
// does below.
std::shared_ptr<Material> Lit(unsigned hex) {
    auto m = std::make_shared<Material>("Lit");
    m->SetColor(Color::Hex(hex));
    return m;
}

// Places the object as a root. When a caller then parents it with false, pos and scale serve as
// values relative to the parent, which is why the cab and blade pass small offsets.
GameObject* Prop(const char* name, PrimitiveType t, std::shared_ptr<Material> m, Vector3 pos, Vector3 scale, Vector3 euler = {}) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale(scale);
    go->transform()->SetEulerAngles(euler);
    MeshRenderer::Attach(go, Mesh::Primitive(t), std::move(m));
    return go;
}

// Needs a live runtime, and Fixture::Start calls it once per runtime. Some of the requested grass
// is dropped, so grassCount is an upper bound.
void BuildScene(int grassCount) {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 11, -9.5f});
    camGo->transform()->SetEulerAngles({52, 0, 0});
    camGo->AddComponent<Camera>()->SetFieldOfView(45);
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->SetShadowDistance(25);

    // With a unit cube, the centre at -0.25 and height 0.5 put the board's top at y = 0, the
    // ground level for everything else. The rim's top ends at -0.2, so it shows only round the
    // edge.
    Prop("Board", PrimitiveType::Cube, Lit(0x8fd16a), {0, -0.25f, 0}, {8, 0.5f, 10});
    Prop("Rim", PrimitiveType::Cube, Lit(0xe9c98f), {0, -0.45f, 0}, {8.6f, 0.5f, 10.6f});
    Prop("Road", PrimitiveType::Cube, Lit(0xb7a48a), {2.8f, 0.02f, 0}, {1.2f, 0.06f, 10});
    Prop("Goal", PrimitiveType::Cylinder, Lit(0xffd65c), {2.8f, 0.06f, 4}, {1.1f, 0.04f, 1.1f});

    // Movers: a body, a cab and a saw blade each.
    const unsigned colours[] = {0xff7a59, 0x4fb6ff, 0xffc94a, 0xb58cff};
    const Vector3 spots[] = {{-2.2f, 0, -2.5f}, {0.4f, 0, 1.2f}, {-1.5f, 0, 2.8f}, {1.6f, 0, -3.2f}};
    for (int i = 0; i < 4; ++i) {
        auto* body = Prop("Mover", PrimitiveType::Cube, Lit(colours[i]), spots[i] + Vector3{0, 0.4f, 0}, {0.9f, 0.55f, 1.2f}, {0, i * 20.0f, 0});
        Prop("Cab", PrimitiveType::Capsule, Lit(0xfff4e6), {0, 0.55f, -0.15f}, {0.45f, 0.25f, 0.45f})->transform()->SetParent(body->transform(), false);
        auto* blade = Prop("Blade", PrimitiveType::Cylinder, Lit(0xdfe6ee), {0, -0.2f, 0.65f}, {0.9f, 0.04f, 0.9f});
        blade->transform()->SetParent(body->transform(), false);
        // Replaces the z scale given above to offset the body's own stretch of 0.9 by 1.2. The
        // blade becomes 0.81 by 0.72, nearly round, where 0.9 would have given 0.81 by 1.08.
        blade->transform()->SetLocalScale({0.9f, 0.04f, 0.6f});
    }
    Prop("Hay", PrimitiveType::Cylinder, Lit(0xf2cf63), {-2.2f, 1.05f, -2.7f}, {0.5f, 0.2f, 0.5f}, {0, 0, 90});

    // Grass tufts: one mesh and one material, drawn instanced.
    auto grass = std::make_shared<Material>("Lit");
    grass->SetColor(Color::Hex(0x5dbb4a));
    grass->SetColor("_RimColor", Color(0.85f, 1.0f, 0.6f, 0.45f));
    auto tuft = Mesh::Primitive(PrimitiveType::Sphere);
    for (int i = 0; i < grassCount; ++i) {
        float x = Random::Range(-3.8f, 3.8f), z = Random::Range(-4.8f, 4.8f);
        // The band is 1.4 of the 7.6 units of width, so about 18% of tufts are skipped: 600
        // requested leaves roughly 490. It leaves 0.1 free on each side of the road, which spans
        // 2.2 to 3.4.
        if (x > 2.1f && x < 3.5f) continue;  // keep the road clear
        auto* g = GameObject::Create("Grass");
        g->transform()->SetPosition({x, 0.02f, z});
        float s = Random::Range(0.18f, 0.32f);
        // Height is drawn as a multiple of the width, so tufts are always taller than wide, from
        // about 0.22 to 0.64.
        g->transform()->SetLocalScale({s, s * Random::Range(1.2f, 2.0f), s});
        g->transform()->SetEulerAngles({0, Random::Range(0.0f, 360.0f), 0});
        auto* r = MeshRenderer::Attach(g, tuft, grass);
        r->SetShadowCastingMode(ShadowCastingMode::Off);
    }

    auto* dust = GameObject::Create("Clippings");
    dust->transform()->SetPosition({0.4f, 0.3f, 2.0f});
    dust->transform()->SetEulerAngles({-70, 0, 0});
    auto* ps = dust->AddComponent<ParticleSystem>();
    // At 60 particles a second living 0.9 s on average, about 54 are alive once the first 1.2 s
    // have passed; before that the load is still rising.
    ps->SetSettings({.startLifetime = {0.6f, 1.2f}, .startSpeed = {1.5f, 3.0f}, .startSize = {0.08f, 0.18f},
                     .startColor = Color::Hex(0x9be36b), .startColorAlt = Color::Hex(0xf4e27a), .gravityModifier = 0.5f,
                     .simulationSpace = ParticleSimulationSpace::World, .rateOverTime = 60, .shapeAngle = 30, .shapeRadius = 0.3f});
    auto* sparkle = GameObject::Create("Sparkle");
    sparkle->transform()->SetPosition({2.8f, 0.4f, 4});
    sparkle->transform()->SetEulerAngles({-90, 0, 0});
    auto* sp = sparkle->AddComponent<ParticleSystem>();
    sp->SetSettings({.startLifetime = {0.8f, 1.4f}, .startSpeed = {0.6f, 1.4f}, .startSize = {0.1f, 0.25f},
                     .startColor = Color::Hex(0xfff2a8), .startColorAlt = Color::white(), .rateOverTime = 25, .shapeRadius = 0.5f});
    sp->SetMaterial(std::make_shared<Material>("ParticleAdditive"));
    // Must follow SetMaterial, so that the texture lands on the additive material just assigned.
    sp->material()->SetMainTexture(Texture2D::softParticleTexture());

}

// Owns the GL context and the runtime drawing into it. Members are destroyed in reverse order, so
// the runtime goes before the context; keep this declaration order. trailObject is a plain pointer
// that does not own its object.
struct Fixture {
    std::unique_ptr<GLContext> context;
    std::unique_ptr<Runtime> runtime;
    GameObject* trailObject = nullptr;
    // Creates the context, then the runtime, then the scene, each relying on the one before.
    // Returns false when there is no offscreen GL; runtime and trailObject are then still null, so
    // Frame must not be called.
    bool Start(int w, int h, int grass) {
        context = CreateOffscreenContext({.width = w, .height = h, .msaa = 4});
        if (!context) return false;
        RuntimeOptions o = RuntimeOptions::Headless();
        // The headless options are used as a base with drawing switched back on, at the same size
        // as the context.
        o.render = true;
        o.width = w;
        o.height = h;
        o.seed = 7;
        runtime = std::make_unique<Runtime>(o);
        BuildScene(grass);
        trailObject = GameObject::Create("Tracks");
        auto* trail = trailObject->AddComponent<TrailRenderer>();
        trail->SetAlignment(TrailAlignment::Flat);
        trail->SetTime(3);
        trail->SetWidthMultiplier(0.7f);
        trail->SetColorGradient(Gradient::Between(Color(0.35f, 0.55f, 0.2f, 0.55f), Color(0.35f, 0.55f, 0.2f, 0)));
        // Lets the trail and the particles build up before timing starts, so the measured frames
        // are not of a nearly empty scene.
        for (int i = 0; i < 60; ++i) Frame();
        return true;
    }
    // Moves the trail's head first, so the step that follows sees the new position. z runs from
    // -4.5 to 2.1 over 3 s and then jumps back: at t = 4 the remainder is 1 and z is -2.3. The
    // sine sways x between 0.1 and 0.7.
    void Frame() {
        float t = Time::time();
        trailObject->transform()->SetPosition({0.4f + std::sin(t) * 0.3f, 0.03f, -4.5f + std::fmod(t, 3.0f) * 2.2f});
        runtime->Step();
    }
};

// The arguments are width and height; the grass count stays at 600. Scene building and the warm-up
// frames happen in Start, outside the timed loop, while Present is inside it.
void BM_RenderFrame(benchmark::State& state) {
    Fixture f;
    if (!f.Start(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 600)) {
        state.SkipWithError("offscreen GL not available");
        return;
    }
    if (const char* shot = std::getenv("HF_RENDER_SHOT")) Screenshot::Capture(shot);
    for (auto _ : state) {
        f.Frame();
        f.context->Present();
    }
    state.counters["draw_calls"] = Graphics::drawCalls();
    // Ends the runtime while the context still exists, since f.context lives until the function
    // returns.
    f.runtime.reset();
}
// The second size has four times the pixels of the first with the same scene, so comparing the two
// shows how much of a frame's cost depends on resolution.
BENCHMARK(BM_RenderFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace
