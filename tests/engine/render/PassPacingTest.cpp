#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/gpu/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "tests/support/OffscreenRender.h"

using namespace engine;

namespace {

// Writes down what the GPU layer tells the pacer: S a pass starts, E it ends.
struct RecordingPacer final : gpu::PassPacer {
    std::string events;
    void PassEnded() override { events += 'E'; }
    void PassStarting() override { events += 'S'; }
};

using PassPacingTest = hftest::RenderTest;

// A frame that draws into a render texture and then to the screen is two passes, and each one is
// ended (fenced) before the next starts: a switch of framebuffers that the pacer did not hear of
// would let the driver queue passes without bound. Rebinding the same framebuffer, or one that
// nothing is drawn to, is no pass; the frame's present and a readback end the pass in progress.
TEST_F(PassPacingTest, EveryFramebufferSwitchEndsThePassBeforeTheNextStarts) {
    RenderTexture target(32, 32);
    auto mat = std::make_shared<Material>("Unlit");
    auto* offCam = GameObject::Create("Off")->AddComponent<Camera>();
    offCam->transform()->SetPosition({0, 0, -5});
    offCam->SetTargetTexture(&target);
    offCam->SetDepth(-1);
    auto* mainCam = GameObject::Create("Main")->AddComponent<Camera>();
    mainCam->transform()->SetPosition({0, 0, -5});
    MeshRenderer::Attach(GameObject::Create("Cube"), Mesh::Primitive(PrimitiveType::Cube), mat);
    Frame();  // programs built, targets made

    RecordingPacer pacer;
    gpu::SetPassPacer(&pacer);
    runtime->Step();
    gpu::EndPass();  // what the platform does when it presents
    EXPECT_EQ(pacer.events, "SESE");

    pacer.events.clear();
    const unsigned screen = gpu::boundFramebuffer();
    gpu::BindFramebuffer(screen);
    gpu::BindFramebuffer(target.framebuffer());
    gpu::BindFramebuffer(screen);
    EXPECT_EQ(pacer.events, "") << "no draws, no pass";
    const float black[4] = {0, 0, 0, 1};
    gpu::Clear(true, black, true, 1.0f);
    gpu::Clear(true, black, true, 1.0f);
    gpu::BindFramebuffer(screen);
    EXPECT_EQ(pacer.events, "S") << "one pass until the draws move elsewhere";
    Graphics::ReadPixels(nullptr);
    gpu::EndPass();
    EXPECT_EQ(pacer.events, "SE") << "a readback ends the pass, and a pass ends once";
    gpu::SetPassPacer(nullptr);
}

}  // namespace
