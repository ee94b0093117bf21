/*
 * Builds small scenes, renders them offscreen and compares single pixels with the colours expected
 * there. MakeCamera and MakeCube give the usual scene, a cube at the origin seen from z = -5, so
 * the centre pixel shows the cube and the corners the background; other points are found with
 * WorldToScreenPoint. A picture is a snapshot: after a change to the scene, Frame() must run again
 * before pixels are read. OutlineLike and IdleTint sit on the camera's object and take part in the
 * frame through OnRenderImage.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/OffscreenRender.h"

using namespace engine;
using hftest::NearColor;

namespace {
// BG and RED lie far apart in red and blue, so a pixel close to one can't be mistaken for the
// other.
const Color BG = Color(0.1f, 0.2f, 0.6f);
const Color RED = Color(0.9f, 0.1f, 0.1f);

Camera* MakeCamera(const char* name = "Camera", Color bg = BG) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition({0, 0, -5});
    auto* cam = go->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(bg);
    return cam;
}

// Each cube gets a material of its own, so its colour doesn't spread to other cubes. It stays at
// the origin unless the caller moves it.
GameObject* MakeCube(Color c, const char* shader = "Unlit", int layer = 0) {
    auto* go = GameObject::Create("Cube");
    go->SetLayer(layer);
    auto mat = std::make_shared<Material>(shader);
    mat->SetColor(c);
    MeshRenderer::Attach(go, Mesh::Primitive(PrimitiveType::Cube), mat);
    return go;
}

// Outlines the objects on layer 8. A second camera draws them into mask, pass 0 of the post
// material goes mask to blur and back to mask with a different direction each time, and pass 1
// lays the result over a copy of the source image.
class OutlineLike final : public Component, public ImageEffect {
public:
    std::unique_ptr<RenderTexture> mask = std::make_unique<RenderTexture>(Screen::width(), Screen::height(), 0);
    std::unique_ptr<RenderTexture> blur = std::make_unique<RenderTexture>(Screen::width(), Screen::height(), 0);
    std::shared_ptr<Material> post = std::make_shared<Material>("Post_Outline");
    Camera* maskCamera = nullptr;
    void Awake() override {
        auto* go = GameObject::Create("MaskCamera");
        maskCamera = go->AddComponent<Camera>();
        // Disabled so that the normal frame leaves it out; OnRenderImage renders it by hand.
        maskCamera->SetEnabled(false);
    }
    void OnRenderImage(RenderTexture* src, RenderTexture* dst) override {
        // The copy comes first because the settings below replace what it takes from the main
        // camera; the other way round they would be overwritten.
        maskCamera->CopyFrom(*GetComponent<Camera>());
        maskCamera->SetBackgroundColor(Color::black());
        // The camera clears nothing itself, so the explicit clear of mask below is what removes
        // the previous frame's shapes.
        maskCamera->SetClearFlags(CameraClearFlags::Nothing);
        maskCamera->SetCullingMask(1u << 8);
        // Graphics::Clear works on the active target, so mask is made active just for the clear
        // and the previous target is put back.
        RenderTexture* prev = RenderTexture::active();
        RenderTexture::SetActive(mask.get());
        Graphics::Clear(true, true, Color::clear());
        RenderTexture::SetActive(prev);
        maskCamera->SetTargetTexture(mask.get());
        maskCamera->RenderWithShader(Shader::Find("DrawSimple").get(), "");
        // The direction is set before each Blit, first (0, 1) and then (1, 0). The second Blit
        // reads blur and writes mask, so the final result is in mask.
        post->SetVector("_BlurDirection", {0, 1, 0, 0});
        Graphics::Blit(mask.get(), blur.get(), post.get(), 0);
        post->SetVector("_BlurDirection", {1, 0, 0, 0});
        Graphics::Blit(blur.get(), mask.get(), post.get(), 0);
        Shader::SetGlobalColor("_OutlineColor", Color(0, 1, 0, 1));
        // The plain copy must come before the outline pass, which would otherwise be painted over.
        Graphics::Blit(src, dst);
        Graphics::Blit(mask.get(), dst, post.get(), 1);
        // Nothing is carried into the next frame: the clear starts mask afresh, and the first Blit
        // rewrites blur.
        mask->DiscardContents();
        blur->DiscardContents();
    }
};
}  // namespace

class RenderPixels : public hftest::RenderTest {};

TEST_F(RenderPixels, CubeOfKnownColourAtCentreOverBackground) {
    MakeCamera();
    MakeCube(RED);
    PixelImage img = Frame();
    ASSERT_EQ(img.width, WIDTH);
    ASSERT_EQ(img.height, HEIGHT);
    EXPECT_TRUE(NearColor(img.GetPixel(WIDTH / 2, HEIGHT / 2), RED));
    EXPECT_TRUE(NearColor(img.GetPixel(1, 1), BG));
    EXPECT_TRUE(NearColor(img.GetPixel(WIDTH - 2, HEIGHT - 2), BG));
    EXPECT_GE(Graphics::drawCalls(), 1);
}

TEST_F(RenderPixels, LitCubeIsShadedAndKeepsItsHue) {
    MakeCamera();
    auto* cube = MakeCube(RED, "Lit");
    cube->transform()->SetEulerAngles({25, 35, 0});
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, -30, 0});
    PixelImage img = Frame();
    Color c = img.GetPixel(WIDTH / 2, HEIGHT / 2);
    EXPECT_GT(c.r, 0.3f);
    // Shading changes the brightness, so the test compares channels instead of exact values. RED
    // has nine times as much red as green or blue, which leaves ample room above the factor of 2.
    EXPECT_GT(c.r, c.g * 2);
    EXPECT_GT(c.r, c.b * 2);
}

TEST_F(RenderPixels, CullingMaskHidesALayer) {
    Camera* cam = MakeCamera();
    MakeCube(RED, "Unlit", 5);
    // With bit 5 cleared the camera sees the other layers but not the cube's; the mask further
    // down is the reverse, layer 5 alone.
    cam->SetCullingMask(~(1u << 5));
    EXPECT_TRUE(NearColor(Frame().GetPixel(WIDTH / 2, HEIGHT / 2), BG));
    cam->SetCullingMask(1u << 5);
    EXPECT_TRUE(NearColor(Frame().GetPixel(WIDTH / 2, HEIGHT / 2), RED));
}

TEST_F(RenderPixels, CamerasDrawByDepthWithTheirClearModes) {
    const Color GREEN(0.1f, 0.8f, 0.2f);
    // The cube is on layer 3, seen by the overlay alone, so the centre is RED in each case. The
    // corner tells the modes apart: Depth and Nothing keep the base camera's GREEN, while
    // SolidColor covers it with the overlay's own background, BG.
    struct Case {
        CameraClearFlags overlay;
        Color centre, corner;
    };
    // The overlay camera (depth 1) sees only layer 3; the base camera (depth 0) only layer 0.
    for (const Case& c : {Case{CameraClearFlags::Depth, RED, GREEN}, Case{CameraClearFlags::Nothing, RED, GREEN},
                          Case{CameraClearFlags::SolidColor, RED, BG}}) {
        // Each case needs a fresh runtime, or cameras and cubes from the case before would draw
        // too. The old one is destroyed before the next is built, and the options repeat WIDTH and
        // HEIGHT so that the pixel positions still fit.
        runtime.reset();
        auto o = hftest::HeadlessOptions();
        o.render = true;
        o.width = WIDTH;
        o.height = HEIGHT;
        runtime = std::make_unique<Runtime>(o);
        // Created before the base camera but drawn after it, so the order has to come from depth
        // and not from creation.
        Camera* overlay = MakeCamera("Overlay");
        overlay->SetDepth(1);
        overlay->SetClearFlags(c.overlay);
        overlay->SetCullingMask(1u << 3);
        Camera* base = MakeCamera("Base", GREEN);
        base->SetCullingMask(1u << 0);
        MakeCube(RED, "Unlit", 3);
        PixelImage img = Frame();
        EXPECT_TRUE(NearColor(img.GetPixel(WIDTH / 2, HEIGHT / 2), c.centre)) << static_cast<int>(c.overlay);
        EXPECT_TRUE(NearColor(img.GetPixel(2, 2), c.corner)) << static_cast<int>(c.overlay);
    }
}

TEST_F(RenderPixels, ReplacementShaderRendersIntoATextureThenBlitsThroughAPass) {
    Camera* main = MakeCamera();
    main->gameObject()->SetTag("MainCamera");
    MakeCube(RED, "Lit");
    auto* transparent = MakeCube(Color(1, 1, 1, 0.5f), "UnlitTransparent");
    // Cubes are one unit wide, so this one spans x = 0.6 to 1.6 and doesn't touch the first, which
    // ends at 0.5.
    transparent->transform()->SetPosition({1.1f, 0, 0});
    Frame();

    RenderTexture rt(WIDTH, HEIGHT, 24);
    Camera* mask = GameObject::Create("MaskCamera")->AddComponent<Camera>();
    mask->SetEnabled(false);
    mask->CopyFrom(*main);
    mask->SetClearFlags(CameraClearFlags::SolidColor);
    // Clearing to zero alpha marks the pixels nothing was drawn to; the checks on .a below depend
    // on it.
    mask->SetBackgroundColor(Color::clear());
    mask->SetTargetTexture(&rt);
    auto drawSimple = Shader::Find("DrawSimple");
    ASSERT_TRUE(drawSimple);
    RenderTexture* before = RenderTexture::active();
    mask->RenderWithShader(drawSimple.get(), "");
    EXPECT_EQ(RenderTexture::active(), before) << "the active target is restored";
    PixelImage all = Graphics::ReadPixels(&rt);
    // White, although the cube's material is red: the replacement shader drew it, not its own.
    EXPECT_TRUE(NearColor(all.GetPixel(WIDTH / 2, HEIGHT / 2), Color::white()));
    EXPECT_EQ(all.GetPixel(2, 2).a, 0.0f);
    // The middle of the second cube's front face, which lies at z = -0.5.
    Vector3 side = main->WorldToScreenPoint({1.1f, 0, -0.5f});
    EXPECT_TRUE(NearColor(all.GetPixel(static_cast<int>(side.x), static_cast<int>(side.y)), Color::white()));

    // With a tag only objects whose shader carries the same value are drawn.
    mask->RenderWithShader(drawSimple.get(), "RenderType");
    PixelImage tagged = Graphics::ReadPixels(&rt);
    EXPECT_TRUE(NearColor(tagged.GetPixel(WIDTH / 2, HEIGHT / 2), Color::white()));
    // This pixel was white after the untagged render. It reads clear now because the camera clears
    // rt on each render and the transparent cube's tag value doesn't match.
    EXPECT_EQ(tagged.GetPixel(static_cast<int>(side.x), static_cast<int>(side.y)).a, 0.0f);

    // A two-pass material: pass 1 of an ad-hoc shader tints what it copies.
    auto tint = Shader::FromSource("Tint", R"([Shader]
[Properties]
_MainTex = white
[Common]
#ifdef VERTEX
out vec2 v_UV;
#else
in vec2 v_UV;
#endif
uniform sampler2D _MainTex;
uniform vec4 _Tint;
[Pass Copy]
[Vertex]
void main() { v_UV = a_UV; gl_Position = vec4(a_Position.xy, 0.0, 1.0); }
[Fragment]
out vec4 o;
void main() { o = texture(_MainTex, v_UV); }
[Pass Tint]
[Vertex]
void main() { v_UV = a_UV; gl_Position = vec4(a_Position.xy, 0.0, 1.0); }
[Fragment]
out vec4 o;
void main() { o = texture(_MainTex, v_UV) * _Tint; }
)");
    ASSERT_TRUE(tint);
    Material m(tint);
    m.SetColor("_Tint", Color(0, 0.5f, 1, 1));
    RenderTexture out(WIDTH, HEIGHT, 0);
    // The source is white at the centre, so pass 1 yields the tint itself, (0, 0.5, 1). Pass 0
    // would have left it white.
    Graphics::Blit(&rt, &out, &m, 1);
    EXPECT_EQ(RenderTexture::active(), &out);
    EXPECT_TRUE(NearColor(Graphics::ReadPixels(&out).GetPixel(WIDTH / 2, HEIGHT / 2), Color(0, 0.5f, 1), 0.02f));
    // Blit left out as the active target, and out is a local, so it is unset before it goes out of
    // scope.
    RenderTexture::SetActive(nullptr);
    rt.Release();
    EXPECT_FALSE(rt.IsCreated());
}

TEST_F(RenderPixels, ImageEffectOutlinesObjectsOnItsLayerOnly) {
    Camera* cam = MakeCamera();
    cam->gameObject()->AddComponent<OutlineLike>();
    GameObject* cube = MakeCube(RED, "Unlit", 8);
    cube->transform()->SetLocalScale({0.6f, 0.6f, 0.6f});
    PixelImage img = Frame();
    // At a scale of 0.6 the front face ends at x = 0.3 and lies at z = -0.3. The sample is taken
    // two pixels to the right of that edge, where only the outline can add green.
    Vector3 edge = cam->WorldToScreenPoint({0.3f, 0, -0.3f});
    Color outside = img.GetPixel(static_cast<int>(edge.x) + 2, HEIGHT / 2);
    EXPECT_GT(outside.g, BG.g + 0.15f) << "a green rim just outside the cube";
    EXPECT_TRUE(NearColor(img.GetPixel(WIDTH / 2, HEIGHT / 2), RED)) << "the cube itself is not tinted";
    EXPECT_TRUE(NearColor(img.GetPixel(2, 2), BG));

    // Off layer 8 the mask camera no longer sees the cube. Neither cube nor camera has moved, so
    // edge is still the right place to look.
    cube->SetLayer(0);
    PixelImage after = Frame();
    EXPECT_TRUE(NearColor(after.GetPixel(static_cast<int>(edge.x) + 2, HEIGHT / 2), BG)) << "no rim off the layer";
}

// An effect with nothing to do this frame is skipped: the camera draws straight to the screen.
class IdleTint final : public Component, public ImageEffect {
public:
    // Read through ChangesImage(), so a test can switch the effect on between two frames.
    bool active = false;
    int calls = 0;
    std::shared_ptr<Material> tint = std::make_shared<Material>("Unlit");
    bool ChangesImage() const override { return active; }
    void OnRenderImage(RenderTexture*, RenderTexture* dst) override {
        ++calls;
        // Ignores the source and fills the target with blue, so a run of the effect can't go
        // unnoticed in the picture.
        RenderTexture::SetActive(dst);
        Graphics::Clear(true, true, Color(0, 0, 1));
    }
};

TEST_F(RenderPixels, EffectThatChangesNothingIsSkipped) {
    Camera* cam = MakeCamera();
    auto* effect = cam->gameObject()->AddComponent<IdleTint>();
    MakeCube(RED, "Unlit");
    EXPECT_TRUE(NearColor(Frame().GetPixel(WIDTH / 2, HEIGHT / 2), RED));
    EXPECT_EQ(effect->calls, 0);
    effect->active = true;
    EXPECT_TRUE(NearColor(Frame().GetPixel(WIDTH / 2, HEIGHT / 2), Color(0, 0, 1)));
    EXPECT_EQ(effect->calls, 1);
}

TEST_F(RenderPixels, SpriteAlphaFades) {
    MakeCamera("Camera", Color::black());
    auto* sr = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    sr->transform()->SetLocalScale({3, 3, 1});
    // White at alpha a over black gives a in each channel: 1, 0.5 and 0. The tolerance takes up
    // the rounding of 0.5, which has no exact 8-bit value.
    for (float a : {1.0f, 0.5f, 0.0f}) {
        sr->SetColor(Color(1, 1, 1, a));
        EXPECT_TRUE(NearColor(Frame().GetPixel(WIDTH / 2, HEIGHT / 2), Color(a, a, a), 0.02f)) << a;
    }
    EXPECT_EQ(sr->color().a, 0.0f);
}

TEST_F(RenderPixels, ManyRenderersOfOneMeshAndMaterialDrawInstanced) {
    MakeCamera();
    auto mat = std::make_shared<Material>("Lit");
    for (int i = 0; i < 50; ++i) {
        auto* go = GameObject::Create("Blade");
        // A grid of 10 columns and 5 rows; i / 10 is an integer division and gives the row. For i
        // = 23, x = (3 - 4.5) * 0.3 = -0.45 and y = (2 - 2) * 0.3 = 0.
        go->transform()->SetPosition({(i % 10 - 4.5f) * 0.3f, (i / 10 - 2.0f) * 0.3f, 0});
        go->transform()->SetLocalScale({0.2f, 0.2f, 0.2f});
        MeshRenderer::Attach(go, Mesh::Primitive(PrimitiveType::Quad), mat)->SetShadowCastingMode(ShadowCastingMode::Off);
    }
    Frame();
    // Drawn one by one, the 50 quads would need 50 calls. Sharing one mesh and one material is
    // what lets them be merged.
    EXPECT_LE(Graphics::drawCalls(), 2);
}

TEST_F(RenderPixels, BoxCastsASoftShadowOnTheGround) {
    Camera* cam = MakeCamera();
    cam->transform()->SetPosition({0, 10, 0});
    cam->transform()->SetEulerAngles({90, 0, 0});
    MakeCube(Color::white(), "Lit")->transform()->SetPosition({0, 2, 0});
    auto ground = std::make_shared<Material>("Lit");
    MeshRenderer::Attach(GameObject::Create("Ground"), Mesh::Primitive(PrimitiveType::Plane), ground);
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform()->SetEulerAngles({60, 0, 0});
    PixelImage img = Frame();
    // Captures img by reference, so after img = Frame() the same lambda samples the new picture.
    auto at = [&](Vector3 p) {
        Vector3 s = cam->WorldToScreenPoint(p);
        return img.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    // The light falls at 60 degrees towards +z, so a point at height h lands h / tan 60 = 0.58 h
    // further on. The cube fills heights 1.5 to 2.5, which puts its shadow at about z = 0.37 to
    // 1.94. From above the cube itself hides the ground only up to about z = 0.67, so 1.25 is both
    // shadowed and visible.
    Color shadowed = at({0, 0, 1.25f}), lit = at({0, 0, -2.5f});
    EXPECT_LT(shadowed.r, lit.r - 0.1f) << shadowed.r << " vs " << lit.r;
    // With shadows off both points must match, which shows that the difference above came from the
    // shadow and not from uneven lighting.
    sun->SetShadows(LightShadows::None);
    img = Frame();
    EXPECT_NEAR(at({0, 0, 1.25f}).r, at({0, 0, -2.5f}).r, 0.03f);
}

// The shadow map is kept while its casters stand still: it must still follow a caster that moves
// and a mesh whose contents change.
TEST_F(RenderPixels, ShadowFollowsAMovedCasterAndChangedMesh) {
    Camera* cam = MakeCamera();
    cam->transform()->SetPosition({0, 10, 0});
    cam->transform()->SetEulerAngles({90, 0, 0});
    // The test edits the vertices later, and Mesh::Primitive hands out a shared mesh, so it works
    // on a copy.
    auto cubeMesh = std::make_shared<Mesh>();
    const Mesh& unit = *Mesh::Primitive(PrimitiveType::Cube);
    cubeMesh->positions = unit.positions;
    cubeMesh->normals = unit.normals;
    cubeMesh->uvs = unit.uvs;
    cubeMesh->indices = unit.indices;
    // The bounds are computed from the positions, so this has to follow the copying.
    cubeMesh->RecalculateBounds();
    GameObject* caster = GameObject::Create("Caster");
    MeshRenderer::Attach(caster, cubeMesh, std::make_shared<Material>("Lit"));
    caster->transform()->SetPosition({0, 2, 0});
    auto ground = std::make_shared<Material>("Lit");
    MeshRenderer::Attach(GameObject::Create("Ground"), Mesh::Primitive(PrimitiveType::Plane), ground);
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({60, 0, 0});
    PixelImage img;
    auto at = [&](Vector3 p) {
        Vector3 sp = cam->WorldToScreenPoint(p);
        return img.GetPixel(static_cast<int>(sp.x), static_cast<int>(sp.y)).r;
    };
    // The caster will move by 2.5 in x and its shadow with it, from under to moved. Each point
    // serves as the lit reference for the other.
    const Vector3 under{0, 0, 1.25f}, moved{2.5f, 0, 1.25f};
    img = Frame();
    // The baseline for the running count of shadow map draws: unchanged while the scene is still,
    // one more after the move, two more after the mesh change.
    const int drawn = Graphics::shadowMapDraws();
    img = Frame();
    EXPECT_EQ(Graphics::shadowMapDraws(), drawn) << "still casters keep the map";
    EXPECT_LT(at(under), at(moved) - 0.1f);
    caster->transform()->SetPosition({2.5f, 2, 0});
    img = Frame();
    EXPECT_LT(at(moved), at(under) - 0.1f) << "the shadow moved with its caster";
    EXPECT_EQ(Graphics::shadowMapDraws(), drawn + 1);
    // The cube is now 0.05 wide, so its shadow shrinks to about z = 1.12 to 1.19 and misses the
    // sample at 1.25.
    for (Vector3& v : cubeMesh->positions) v = v * 0.05f;  // shrunk to a speck
    // The positions were written straight into the mesh's vector, so the change has to be
    // announced; the caster's transform is the same as before and gives no sign of it.
    cubeMesh->MarkChanged();
    img = Frame();
    EXPECT_NEAR(at(moved), at(under), 0.03f) << "the shadow of the shrunk mesh";
    EXPECT_EQ(Graphics::shadowMapDraws(), drawn + 2);
}
