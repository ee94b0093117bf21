#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "detail/RenderPipeline.h"
#include "tests/support/OffscreenRender.h"

using namespace engine;
using hftest::NearColor;

namespace {

// Green, or red where the material enables TINT, or its texture's colour where it has one; it
// reads the shadow map, so it has unshadowed variants too.
const char* TINTED = R"([Shader]
keywords: TINT TEXTURED(_MainTex)
[Properties]
_MainTex = white
[Common]
uniform sampler2D _MainTex;
[Pass Forward]
[Vertex]
void main() { gl_Position = hf_MatrixVP * (hf_ObjectToWorld * vec4(a_Position, 1.0)); }
[Fragment]
out vec4 o_Color;
void main() {
#if defined(TEXTURED)
    o_Color = texture(_MainTex, vec2(0.5)) * hf_ShadowAt(vec3(0.5));
#elif defined(TINT)
    o_Color = vec4(1.0, 0.0, 0.0, 1.0) * hf_ShadowAt(vec3(0.5));
#else
    o_Color = vec4(0.0, 1.0, 0.0, 1.0) * hf_ShadowAt(vec3(0.5));
#endif
}
)";

Camera* TopCamera() {
    auto* go = GameObject::Create("Camera");
    go->transform()->SetPosition({0, 10, 0});
    go->transform()->SetEulerAngles({90, 0, 0});
    auto* cam = go->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color::black());
    return cam;
}

}  // namespace

class ShaderVariants : public hftest::RenderTest {};

// A material's keywords pick a program of their own; a keyword the shader does not list changes
// nothing, and the siblings a draw may switch to are every switchable bit on and off.
TEST_F(ShaderVariants, KeywordsPickAProgramOfTheirOwn) {
    std::string error;
    auto shader = Shader::FromSource("tinted", TINTED, &error);
    ASSERT_TRUE(shader) << error;
    TopCamera();
    auto mat = std::make_shared<Material>(shader);
    MeshRenderer::Attach(GameObject::Create("Cube"), Mesh::Primitive(PrimitiveType::Cube), mat);
    auto centre = [&] { return Frame().GetPixel(WIDTH / 2, HEIGHT / 2); };
    EXPECT_TRUE(NearColor(centre(), Color(0, 1, 0)));
    mat->EnableKeyword("TINT");
    EXPECT_TRUE(NearColor(centre(), Color(1, 0, 0)));
    mat->EnableKeyword("NOT_LISTED");
    EXPECT_EQ(mat->keywordBits(), shader->KeywordBit("TINT"));
    mat->DisableKeyword("TINT");
    EXPECT_TRUE(NearColor(centre(), Color(0, 1, 0)));
    EXPECT_NE(shader->Program(0, 0), shader->Program(0, shader->KeywordBit("TINT")));
    // A texture of its own sets TEXTURED; the white default takes it away again.
    auto blue = std::make_shared<Texture2D>(1, 1, TextureFormat::RGBA32, false);
    blue->SetPixel(0, 0, Color(0, 0, 1));
    blue->Apply();
    mat->SetTexture("_MainTex", blue);
    EXPECT_TRUE(NearColor(centre(), Color(0, 0, 1)));
    mat->SetTexture("_MainTex", Texture2D::whiteTexture());
    EXPECT_TRUE(NearColor(centre(), Color(0, 1, 0)));

    const uint32_t tint = shader->KeywordBit("TINT");
    // The texture's keyword stays as given: it follows what the material was made with.
    const uint32_t textured = shader->KeywordBit("TEXTURED");
    EXPECT_EQ(shader->Siblings(0, textured).size(), 3u);
    for (uint32_t v : shader->Siblings(0, textured)) EXPECT_TRUE(v & textured);
    struct Case {
        uint32_t from;
        std::vector<uint32_t> siblings;
    };
    const Case cases[] = {
        {0, {tint | Shader::UNSHADOWED, tint, Shader::UNSHADOWED}},
        {tint | Shader::UNSHADOWED, {tint, Shader::UNSHADOWED, 0}},
        {Shader::ALPHA_CLIP, {Shader::ALPHA_CLIP | tint | Shader::UNSHADOWED, Shader::ALPHA_CLIP | tint, Shader::ALPHA_CLIP | Shader::UNSHADOWED}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got = shader->Siblings(0, c.from), want = c.siblings;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.from;
    }
}

// A low sun throws a caster's shadow onto draws whose boxes do not touch the caster's: they must
// keep it, and only draws no shadow can reach go without the lookup.
TEST_F(ShaderVariants, ShadowFallsOnSeparateDrawsBesideItsCaster) {
    Camera* cam = TopCamera();
    auto* caster = GameObject::Create("Caster");
    caster->transform()->SetPosition({0, 1.5f, -3});
    caster->transform()->SetLocalScale({1, 3, 1});
    MeshRenderer::Attach(caster, Mesh::Primitive(PrimitiveType::Cube), std::make_shared<Material>("Lit"));
    // Tiles in a row away from the light, each a draw of its own (a material each), casting none.
    for (int i = 0; i < 5; ++i) {
        auto* tile = GameObject::Create("Tile");
        tile->transform()->SetPosition({0, 0, -1.5f + 1.0f * static_cast<float>(i)});
        tile->transform()->SetLocalScale({0.3f, 1, 0.095f});
        MeshRenderer::Attach(tile, Mesh::Primitive(PrimitiveType::Plane), std::make_shared<Material>("Ground"))
            ->SetShadowCastingMode(ShadowCastingMode::Off);  // a caster is always reached by its own box
    }
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform()->SetEulerAngles({35, 0, 0});  // from -z, low: the shadow runs 4.3 long towards +z
    auto tileAt = [&](const PixelImage& img, float z, float x) {
        Vector3 s = cam->WorldToScreenPoint({x, 0, z});
        return img.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y)).g;
    };
    PixelImage img = Frame();
    img = Frame();  // a context's first frame draws every receiver with the lookup
    for (float z : {-1.5f, -0.5f, 0.5f}) EXPECT_LT(tileAt(img, z, 0), tileAt(img, z, 1.2f) - 0.05f) << "in the shadow at z " << z;
    const float shadowed = tileAt(img, 0.5f, 0);
    sun->SetShadows(LightShadows::None);
    img = Frame();
    EXPECT_GT(tileAt(img, 0.5f, 0), shadowed + 0.05f) << "the dark band was the shadow";
}

// Which boxes a caster's shadow can reach, for a light from above and -z (45 degrees).
TEST(ShadowReach, ReachesOnlyWhatLiesAwayFromTheLightBehindACaster) {
    detail::ShadowReach reach;
    std::vector<detail::DrawItem> items(1);
    items[0].bounds = {{0, 1, 0}, {0.5f, 1, 0.5f}};  // 1 x 2 x 1 standing on y = 0
    reach.Build(Vector3{0, 1, -1}.normalized(), 0.02f, items, {0});
    struct Case {
        const char* what;
        Bounds box;
        bool reached;
    };
    const Case cases[] = {
        {"a tile in the shadow, apart from the caster", {{0, 0, 2}, {0.5f, 0, 0.2f}}, true},
        {"a tile past the shadow's end (z 2.5)", {{0, 0, 3.5f}, {0.5f, 0, 0.5f}}, false},
        {"a tile just past it, within the lookup's reach", {{0, 0, 2.6f}, {0.5f, 0, 0.05f}}, true},
        {"a tile on the light's side", {{0, 0, -2}, {0.5f, 0, 0.5f}}, false},
        {"a tile to the side", {{2, 0, 1}, {0.5f, 0, 0.5f}}, false},
        {"a box on top of the caster", {{0, 2.2f, 0}, {0.5f, 0.1f, 0.5f}}, false},
        {"the ground under it", {{0, -0.5f, 0}, {3, 0.5f, 3}}, true},
        {"the caster itself", items[0].bounds, true},
    };
    for (const Case& c : cases) EXPECT_EQ(reach.Reaches(c.box), c.reached) << c.what;
}
