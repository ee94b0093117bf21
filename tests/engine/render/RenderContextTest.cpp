#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/OffscreenRender.h"

using namespace engine;

namespace {

void BuildScene() {
    auto* go = GameObject::Create("Camera");
    go->transform()->SetPosition({0, 0, -5});
    auto* cam = go->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(0.1f, 0.2f, 0.6f));
    auto mat = std::make_shared<Material>("Unlit");
    mat->SetColor(Color(0.9f, 0.1f, 0.1f));
    MeshRenderer::Attach(GameObject::Create("Cube"), Mesh::Primitive(PrimitiveType::Cube), mat);
    GameObject::Create("Trail")->AddComponent<TrailRenderer>();
}

using RenderContextTest = hftest::RenderTest;

// Everything the render module caches (shaders and their programs, built-in meshes and textures,
// shared materials, render targets, globals, settings, registries) belongs to one runtime: the
// next runtime on the same GL context makes its own and draws the same picture.
TEST_F(RenderContextTest, ASecondRuntimeSharesNoCachesOrGpuObjectsWithTheFirst) {
    BuildScene();
    PixelImage first = Frame();
    std::weak_ptr<Shader> shader = Shader::Find("Unlit");
    std::weak_ptr<Mesh> cube = Mesh::Primitive(PrimitiveType::Cube);
    std::weak_ptr<Texture2D> white = Texture2D::whiteTexture();
    EXPECT_NE(shader.lock()->Program(0), 0u);
    RenderTexture* temporary = RenderTexture::GetTemporary(16, 16);
    EXPECT_TRUE(temporary->Create());
    RenderTexture::ReleaseTemporary(temporary);
    Shader::SetGlobalFloat("_Probe", 2);
    RenderSettings::SetSkyTopColor(Color::red());
    EXPECT_FALSE(Camera::allCameras().empty());

    auto options = runtime->options();
    runtime.reset();
    // Released with their runtime, GPU objects included (nothing else holds them).
    EXPECT_TRUE(shader.expired());
    EXPECT_TRUE(cube.expired());
    EXPECT_TRUE(white.expired());

    runtime = std::make_unique<Runtime>(options);
    EXPECT_TRUE(Camera::allCameras().empty());
    EXPECT_EQ(RenderTexture::active(), nullptr);
    EXPECT_EQ(Shader::GetGlobalFloat("_Probe"), 0.0f);
    EXPECT_NE(RenderSettings::skyTopColor(), Color::red());
    BuildScene();
    PixelImage second = Frame();
    ASSERT_EQ(second.width, first.width);
    EXPECT_EQ(second.rgba, first.rgba);
    EXPECT_TRUE(hftest::NearColor(second.GetPixel(first.width / 2, first.height / 2), Color(0.9f, 0.1f, 0.1f)));
}

}  // namespace
