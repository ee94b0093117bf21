/*
 * Follows one cube through layer, enabled and active changes, then one queued mesh, checking after
 * each step what the layer query answers.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

class RendererLayersTest : public hftest::RuntimeTest {};

TEST_F(RendererLayersTest, AnyOnLayersSeesOnlyWhatWouldBeDrawn) {
    // The query takes a bit mask (1 << 8 = 256), while SetLayer and DrawMesh take the plain index
    // 8.
    const uint32_t layer8 = 1u << 8;
    auto mat = std::make_shared<Material>("Unlit");
    GameObject* go = GameObject::Create("Cube");
    MeshRenderer* r = MeshRenderer::Attach(go, Mesh::Primitive(PrimitiveType::Cube), mat);
    EXPECT_FALSE(Renderer::AnyOnLayers(layer8));
    go->SetLayer(8);
    EXPECT_TRUE(Renderer::AnyOnLayers(layer8));
    EXPECT_FALSE(Renderer::AnyOnLayers(1u << 0));
    r->SetEnabled(false);
    EXPECT_FALSE(Renderer::AnyOnLayers(layer8)) << "a disabled renderer draws nothing";
    // Enabled again first, so the inactive object alone accounts for the next false.
    r->SetEnabled(true);
    go->SetActive(false);
    EXPECT_FALSE(Renderer::AnyOnLayers(layer8)) << "nor one on an inactive object";
    // The cube stays inactive from here on, so only this queued draw can turn the answer true.
    Graphics::DrawMesh(Mesh::Primitive(PrimitiveType::Quad).get(), Matrix4x4::identity(), mat.get(), 8);
    EXPECT_TRUE(Renderer::AnyOnLayers(layer8)) << "a draw queued for this frame";
    Frames(1);
    EXPECT_FALSE(Renderer::AnyOnLayers(layer8)) << "the queue is this frame's only";
}
