#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/gpu/Program.h"
#include "engine/gpu/WarmUp.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

namespace {

constexpr int W = 120, H = 200;

// A scene with what a first frame holds: shadows, lit and unlit opaque meshes, a sky, a
// transparent sprite, instanced draws queued for the frame and debug lines.
void BuildScene() {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 4, -7});
    camGo->transform()->LookAt({0, 0, 0});
    camGo->AddComponent<Camera>()->SetClearFlags(CameraClearFlags::Skybox);
    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->SetShadows(LightShadows::Soft);
    auto lit = std::make_shared<Material>("Lit");
    lit->SetColor(Color::Hex(0xe8533f));
    auto* ground = GameObject::Create("Ground");
    ground->transform()->SetLocalScale({8, 0.2f, 8});
    MeshRenderer::Attach(ground, Mesh::Primitive(PrimitiveType::Cube), std::make_shared<Material>("Lit"));
    for (float x : {-1.5f, 1.5f}) {
        auto* cube = GameObject::Create("Cube");
        cube->transform()->SetPosition({x, 0.8f, 0});
        MeshRenderer::Attach(cube, Mesh::Primitive(PrimitiveType::Cube), lit);
    }
    auto unlit = std::make_shared<Material>("Unlit");
    unlit->SetColor(Color::Hex(0x3f8ae8));
    auto* post = GameObject::Create("Post");
    post->transform()->SetPosition({0, 1, 2});
    MeshRenderer::Attach(post, Mesh::Primitive(PrimitiveType::Cube), unlit);
    auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    sprite->transform()->SetPosition({0, 1.5f, -2});
    sprite->SetColor(Color(1, 1, 1, 0.5f));
}

// What only the frame being drawn queues.
void QueueFrameDraws(Material& instanced) {
    Matrix4x4 m[3];
    for (int i = 0; i < 3; ++i) m[i] = Matrix4x4::TRS({-2.0f + 2.0f * i, 2.5f, 1}, Quaternion::identity(), {0.4f, 0.4f, 0.4f});
    Graphics::DrawMeshInstanced(Mesh::Primitive(PrimitiveType::Cube).get(), &instanced, m, 3);
    DebugDraw::Line({-3, 0.5f, -1}, {3, 0.5f, -1}, Color(1, 1, 0));
}

struct FirstFrame {
    PixelImage image;
    int warmed = 0;
};

// What the platform offers for the warm-up's threads.
enum class Threads { Shared, None, WithoutContexts };

// The first frame of a fresh context and runtime; Threads::None takes the shared contexts away, as
// on a platform that cannot make them, and WithoutContexts starts threads that cannot make theirs.
FirstFrame Render(bool warmUp, Threads threads, bool& available) {
    std::string error;
    auto context = CreateOffscreenContext({.width = W, .height = H, .msaa = 4}, &error);
    available = context != nullptr;
    if (!context) return {};
    if (threads == Threads::None) gpu::SetSharedContextStarter(nullptr, 0);
    if (threads == Threads::WithoutContexts)
        gpu::SetSharedContextStarter([](std::function<void(bool)> job) { return std::thread([job] { job(false); }); }, 4);
    auto o = hftest::HeadlessOptions();
    o.render = true;
    o.width = W;
    o.height = H;
    auto runtime = std::make_unique<Runtime>(o);
    Graphics::SetShaderWarmUp(warmUp, true);
    BuildScene();
    auto instanced = std::make_shared<Material>("Lit");
    QueueFrameDraws(*instanced);
    runtime->Step();
    FirstFrame f{Graphics::ReadPixels(nullptr), Graphics::warmedStates()};
    runtime.reset();
    context.reset();
    return f;
}

}  // namespace

// The rehearsal draws nothing and takes nothing the real frame needs (queued draws, debug lines,
// the shadow map it did not draw), and what the warm-up changed in the context's state is sent
// again: the first frame is the same picture with or without it.
TEST(ShaderWarmUp, FirstFrameIsTheSamePictureWithAndWithout) {
    bool available = false;
    const FirstFrame off = Render(false, Threads::Shared, available);
    if (!available) GTEST_SKIP() << "offscreen GL not available";
    const FirstFrame on = Render(true, Threads::Shared, available);
    EXPECT_GT(on.warmed, 3);  // shadow, lit, unlit, sky, sprite, lines: all drawn ahead
    EXPECT_EQ(off.warmed, 0);
    ASSERT_EQ(on.image.rgba.size(), off.image.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < on.image.rgba.size(); ++i) differing += on.image.rgba[i] != off.image.rgba[i];
    EXPECT_EQ(differing, 0u);
}

// Without contexts that share objects (the browser build) there is no rehearsal at all. The frame
// is also the first one again: a context made after another one starts with none of its state
// (its polygon offset was once taken as already sent, and its shadows lost their bias).
TEST(ShaderWarmUp, NeverRunsWithoutSharedContexts) {
    bool available = false;
    const FirstFrame off = Render(false, Threads::Shared, available);
    if (!available) GTEST_SKIP() << "offscreen GL not available";
    const FirstFrame alone = Render(true, Threads::None, available);
    EXPECT_EQ(alone.warmed, 0);
    EXPECT_EQ(alone.image.rgba, off.image.rgba);
}

// Threads that get no context of their own take no states: this thread draws them all ahead and
// the frame comes out the same (a state left waiting for them would hang the start).
TEST(ShaderWarmUp, ThreadsWithoutContextsLeaveTheStatesToThisOne) {
    bool available = false;
    const FirstFrame off = Render(false, Threads::Shared, available);
    if (!available) GTEST_SKIP() << "offscreen GL not available";
    const FirstFrame here = Render(true, Threads::WithoutContexts, available);
    EXPECT_GT(here.warmed, 3);
    EXPECT_EQ(here.image.rgba, off.image.rgba);
}

// The frame after the first draws ahead the variants the first frame's draws may switch to (a
// shadow reaching them, a first cut), and that frame too is the same picture as without.
TEST(ShaderWarmUp, VariantsAreDrawnAheadAtTheSecondFrame) {
    PixelImage second[2];
    int warmed[2][2] = {};
    for (int on = 0; on < 2; ++on) {
        auto context = CreateOffscreenContext({.width = W, .height = H, .msaa = 4});
        if (!context) GTEST_SKIP() << "offscreen GL not available";
        auto o = hftest::HeadlessOptions();
        o.render = true;
        o.width = W;
        o.height = H;
        auto runtime = std::make_unique<Runtime>(o);
        Graphics::SetShaderWarmUp(on != 0, true);
        BuildScene();
        auto instanced = std::make_shared<Material>("Lit");
        for (int frame = 0; frame < 2; ++frame) {
            QueueFrameDraws(*instanced);
            runtime->Step();
            warmed[on][frame] = Graphics::warmedStates();
        }
        second[on] = Graphics::ReadPixels(nullptr);
        runtime.reset();
        context.reset();
    }
    EXPECT_GT(warmed[1][1], warmed[1][0]) << "the lit draws' unshadowed or shadowed variants";
    EXPECT_EQ(warmed[0][1], 0);
    EXPECT_EQ(second[1].rgba, second[0].rgba);
}

// A program linked ahead on another thread's shared context is taken here as a working program;
// one no thread has started on is linked here instead (and the thread, coming later, leaves it);
// a link that fails says why either way.
TEST(ShaderWarmUp, ProgramsLinkedAheadAreTakenOrLinkedHere) {
    auto context = CreateOffscreenContext({.width = W, .height = H});
    if (!context) GTEST_SKIP() << "offscreen GL not available";
    const std::string vs = "#version 300 es\nin vec4 a_pos;\nvoid main() { gl_Position = a_pos; }\n";
    const std::string fs = "#version 300 es\nprecision mediump float;\nuniform vec4 u_color;\nout vec4 o;\nvoid main() { o = u_color; }\n";
    const std::string broken = "#version 300 es\nvoid main() { o = 1; }\n";
    auto onSharedContext = [](const std::function<void()>& job) {
        std::thread t = gpu::sharedContextStarter()([&job](bool ok) {
            EXPECT_TRUE(ok);
            if (ok) job();
        });
        t.join();
    };
    struct Case {
        const char* what;
        bool ahead, links;
    } cases[] = {{"linked ahead", true, true}, {"linked here", false, true}, {"failed ahead", true, false}, {"failed here", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gpu::PendingLink link(vs, c.links ? fs : broken, "");
        if (c.ahead) onSharedContext([&link] { link.Run(); });
        gpu::Program program;
        std::string error;
        EXPECT_EQ(link.Take(program, error), c.links);
        if (!c.ahead) onSharedContext([&link] { link.Run(); });
        if (c.links) {
            EXPECT_TRUE(program.live());
            EXPECT_GE(program.Location("u_color"), 0);
        } else {
            EXPECT_FALSE(program.live());
            EXPECT_EQ(error.rfind("fragment: ", 0), 0u) << error;
        }
    }
}
