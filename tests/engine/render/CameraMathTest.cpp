/*
 * Tests the mapping between world and screen, the choice of main camera, the winding of built-in
 * meshes, and the loading of shaders from text and by name. Camera tests build their cameras
 * through one helper inside a fresh runtime, since the main camera depends on which cameras exist
 * and are enabled. The shader text test uses no fixture: it hands strings straight to the parser
 * and reads back either an error or a shader.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;

class CameraMathTest : public hftest::RuntimeTest {
protected:
    // Gives each camera its own untagged object, with angles in degrees. Tests of the main camera
    // rely on it starting enabled and without the "MainCamera" tag.
    Camera* Make(Vector3 pos, Vector3 euler, float fov = 60) {
        auto* go = GameObject::Create("Camera");
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        auto* c = go->AddComponent<Camera>();
        c->SetFieldOfView(fov);
        return c;
    }
};

TEST_F(CameraMathTest, CentreRayLooksForwardAndEdgesSpanTheFieldOfView) {
    Camera* cam = Make({1, 2, 3}, {0, 0, 0}, 60);
    Ray centre = cam->ScreenPointToRay({Screen::width() / 2.0f, Screen::height() / 2.0f});
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5f);
    // The camera faces +z, so its x holds wherever along the view axis the ray starts.
    EXPECT_NEAR(centre.origin.x, 1.0f, 1e-4f);
    Ray top = cam->ScreenPointToRay({Screen::width() / 2.0f, static_cast<float>(Screen::height())});
    // The field of view is vertical: 60 degrees from bottom to top edge leaves 30 between the
    // centre and the top.
    EXPECT_NEAR(Vector3::Angle(top.direction, Vector3::forward()), 30.0f, 0.01f);
    EXPECT_GT(top.direction.y, 0) << "screen y grows upwards";
    Ray right = cam->ScreenPointToRay({static_cast<float>(Screen::width()), Screen::height() / 2.0f});
    EXPECT_GT(right.direction.x, 0) << "screen x grows to the right";
}

TEST_F(CameraMathTest, WorldToScreenAndBackRoundTrip) {
    Camera* cam = Make({0, 10, -8}, {50, 20, 0}, 40);
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{2, 0.5f, 3}, Vector3{-3, 1, -1}, Vector3{1, -2, 6}}) {
        // The z of a screen point is its depth, positive in front of the camera. The way back
        // needs it to pick one point on the pixel's ray.
        Vector3 s = cam->WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0);
        Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(Vector3::Distance(back, p), 0.0f, 1e-3f) << p.x << "," << p.y << "," << p.z;
        Ray r = cam->ScreenPointToRay({s.x, s.y});
        Vector3 toP = (p - r.origin).normalized();
        // Both vectors have unit length, so a dot product of 1 means the pixel's ray passes
        // through the point.
        EXPECT_NEAR(Vector3::Dot(toP, r.direction), 1.0f, 1e-5f);
    }
}

TEST_F(CameraMathTest, MainPrefersTheTaggedEnabledCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = Make({}, {});
    Camera* b = Make({}, {});
    // With no tag on either, the camera made first is chosen.
    EXPECT_EQ(Camera::main(), a);
    b->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    // The tagged camera is still disabled here, so deactivating the other one's object leaves no
    // candidate.
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraMathTest, CopyFromTakesSettingsAndPose) {
    Camera* a = Make({1, 2, 3}, {10, 20, 0}, 35);
    a->SetCullingMask(0x5);
    a->SetClearFlags(CameraClearFlags::Depth);
    a->SetBackgroundColor(Color::red());
    // Starts at the origin with a field of view of 60, so the values checked below can only come
    // from the copy.
    Camera* b = Make({}, {});
    b->CopyFrom(*a);
    EXPECT_EQ(b->fieldOfView(), 35);
    EXPECT_EQ(b->cullingMask(), 0x5u);
    EXPECT_EQ(b->clearFlags(), CameraClearFlags::Depth);
    EXPECT_EQ(b->backgroundColor(), Color::red());
    EXPECT_NEAR(Vector3::Distance(b->transform()->position(), {1, 2, 3}), 0, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(b->transform()->rotation(), a->transform()->rotation()), 0, 1e-3f);
}

// The built-in shapes are cached per runtime.
using MeshTest = hftest::RuntimeTest;

TEST_F(MeshTest, PrimitivesWindFrontFacesOutward) {
    for (auto type : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                      PrimitiveType::Plane, PrimitiveType::Quad}) {
        auto m = Mesh::Primitive(type);
        ASSERT_FALSE(m->indices.empty());
        // The loop below uses one index for both arrays, so they must match in length before it
        // runs.
        ASSERT_EQ(m->normals.size(), m->positions.size());
        int wrong = 0;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
            // The cross product of the edges a to b and a to c gives the side the triangle faces;
            // swapping two indices would reverse it.
            Vector3 face = Vector3::Cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
            // A triangle with almost no area has no usable direction, so it is not judged.
            if (face.sqrMagnitude() < 1e-12f) continue;
            // Summing the three corner normals gives a rough outward direction even on curved
            // shapes; only the sign of the dot product matters.
            if (Vector3::Dot(face, m->normals[a] + m->normals[b] + m->normals[c]) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << static_cast<int>(type);
    }
    Bounds cube = Mesh::Primitive(PrimitiveType::Cube)->bounds();
    EXPECT_NEAR(cube.extents.x, 0.5f, 1e-6f);
    Bounds capsule = Mesh::Primitive(PrimitiveType::Capsule)->bounds();
    // Extents are half sizes: the capsule is 2 units tall, the cube above 1 unit wide.
    EXPECT_NEAR(capsule.extents.y, 1.0f, 1e-5f);
}

TEST(ShaderFileTest, MalformedFilesAreRefusedWithTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c : {Case{"[Shader]\nqueue: 2000\n", "no [Pass]"},
                          Case{"[Pass A]\nblend: sideways\n[Vertex]\n[Fragment]\n", "line 2: unknown blend"},
                          Case{"[Pass A]\n[Vertex]\nvoid main(){}\n", "needs [Vertex] and [Fragment]"},
                          Case{"[Vertex]\n", "line 1: [Vertex] outside a [Pass]"},
                          Case{"[Shader]\ntags: RenderType\n[Pass A]\n", "line 2: tag without '='"}}) {
        // A fresh string for each case keeps an earlier message from satisfying a later check.
        std::string error;
        EXPECT_EQ(Shader::FromSource("bad", c.text, &error), nullptr) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The queue may be given by name as well as by number, and the first pass declared gets index
    // 0.
    auto ok = Shader::FromSource("ok", "[Shader]\ntags: RenderType=Opaque\nqueue: Transparent\n[Properties]\n_Color = 1 0 0\n"
                                       "[Pass First]\n[Vertex]\nvoid main(){}\n[Fragment]\nvoid main(){}\n");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->renderQueue(), RenderQueue::TRANSPARENT);
    EXPECT_EQ(ok->GetTag("RenderType"), "Opaque");
    EXPECT_EQ(ok->FindPass("First"), 0);
}

TEST_F(CameraMathTest, ShadersLoadByNameAndMissingOnesAreReported) {
    for (const char* name : {"Lit", "Unlit", "UnlitTransparent", "Sprite", "Particle", "ParticleAdditive", "Trail",
                             "Skybox", "Blit", "ShadowCaster", "DrawSimple", "Post_Outline"})
        EXPECT_TRUE(Shader::Find(name)) << name;
    EXPECT_EQ(Shader::Find("Post_Outline")->passCount(), 2);
    // Opened before the failed lookup, because the report is logged during that call.
    Log::Capture capture;
    EXPECT_EQ(Shader::Find("NoSuchShader"), nullptr);
    EXPECT_TRUE(capture.Contains("NoSuchShader"));
}
