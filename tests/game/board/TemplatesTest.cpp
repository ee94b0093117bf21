// The board's templates (assets/Templates) build the same objects as the C++ builders they
// replace: the builders are kept here, as they were, only to compare against.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TrailRenderer.h"
#include "game/board/Goal.h"
#include "game/board/Look.h"
#include "game/board/Mover.h"
#include "game/board/MoverFlash.h"
#include "game/board/ObjectTemplate.h"
#include "game/board/Piece.h"
#include "game/board/Road.h"
#include "game/board/RoadGuide.h"
#include "game/board/Templates.h"
#include "game/effects/Billboard.h"
#include "libs/grass/BladeSpinner.h"
#include "libs/grass/GrassMesh.h"
#include "libs/spline/SplineComputer.h"
#include "libs/spline/SplineFollower.h"
#include "libs/vcam/VirtualCamera.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::Color;
using engine::PrimitiveType;
using engine::Vector3;
using hayfield::look::Child;
using hayfield::look::Part;

// --- the builders as they were ------------------------------------------------------------------
namespace legacy {

const Color METAL = Color::Hex(0xD9DEE6);
const Color DARK = Color::Hex(0x3A3F4B);
const Color HAY = Color::Hex(0xF2C94C);

engine::ParticleSettings Sparks() {
    engine::ParticleSettings s;
    s.looping = true;
    s.startLifetime = {0.15f, 0.35f};
    s.startSpeed = {1.5f, 3.0f};
    s.startSize = {0.04f, 0.08f};
    s.startColor = Color::Hex(0xFFE9A8);
    s.startColorAlt = Color::Hex(0xFFFFFF);
    s.rateOverTime = 40;
    s.gravityModifier = 0.6f;
    s.shapeAngle = 35;
    s.shapeRadius = 0.05f;
    s.simulationSpace = engine::ParticleSimulationSpace::World;
    return s;
}

engine::ParticleSettings Clippings() {
    engine::ParticleSettings s;
    s.looping = true;
    s.startLifetime = {0.4f, 0.8f};
    s.startSpeed = {1.0f, 2.5f};
    s.startSize = {0.06f, 0.12f};
    s.startColor = Color::Hex(0x7BC950);
    s.startColorAlt = Color::Hex(0xB5E48C);
    s.rateOverTime = 45;
    s.gravityModifier = 0.8f;
    s.shapeAngle = 40;
    s.shapeRadius = 0.2f;
    s.simulationSpace = engine::ParticleSimulationSpace::World;
    return s;
}

engine::ParticleSettings Burst(Color a, Color b, int count, float speed, float size) {
    engine::ParticleSettings s;
    s.looping = false;
    s.duration = 1.0f;
    s.startLifetime = {0.5f, 1.0f};
    s.startSpeed = {speed * 0.5f, speed};
    s.startSize = {size * 0.6f, size};
    s.startColor = a;
    s.startColorAlt = b;
    s.rateOverTime = 0;
    s.bursts = {engine::ParticleBurst{0.0f, count, 1}};
    s.gravityModifier = 0.5f;
    s.shape = engine::ParticleShape::Hemisphere;
    s.shapeRadius = 0.3f;
    s.simulationSpace = engine::ParticleSimulationSpace::World;
    return s;
}

engine::ParticleSystem* Effect(engine::Transform* parent, const std::string& name, Vector3 position,
                               const engine::ParticleSettings& settings) {
    engine::GameObject* go = Child(parent, name, position);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    engine::ParticleSettings s = settings;
    s.playOnAwake = false;
    ps->SetSettings(s);
    return ps;
}

std::shared_ptr<engine::Mesh> ArrowMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Arrow";
    const Vector3 pts[] = {{0, 0, 0.17f}, {0.15f, 0, 0.0f}, {-0.15f, 0, 0.0f},
                           {0.06f, 0, 0.0f}, {0.06f, 0, -0.17f}, {-0.06f, 0, -0.17f}, {-0.06f, 0, 0.0f}};
    for (const Vector3& p : pts) {
        mesh->positions.push_back(p);
        mesh->normals.push_back(Vector3::up());
    }
    const uint32_t tris[] = {0, 1, 2, 3, 4, 5, 3, 5, 6};
    for (size_t i = 0; i < std::size(tris); i += 3) {
        mesh->indices.insert(mesh->indices.end(), {tris[i], tris[i + 1], tris[i + 2]});
        mesh->indices.insert(mesh->indices.end(), {tris[i], tris[i + 2], tris[i + 1]});
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<engine::Texture2D> BadgeTexture(Color fill) {
    constexpr int SIZE = 64;
    auto tex = std::make_shared<engine::Texture2D>(SIZE, SIZE);
    const float c = (SIZE - 1) * 0.5f;
    const Color rim = Color::white(), blade = Color(1, 1, 1, 0.95f);
    const Color shade = Color::Lerp(fill, Color::black(), 0.25f);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::atan2(dy, dx);
            float tooth = 12.5f + 3.5f * std::max(0.0f, std::cos(a * 8.0f));
            Color px;
            if (r <= 6.0f) px = fill;
            else if (r <= tooth) px = blade;
            else if (r <= 25.0f) px = r > 22.5f ? shade : fill;
            else if (r <= 31.0f) px = rim;
            else px = Color::clear();
            if (r > 30.0f && r <= 31.0f) px.a *= 31.0f - r;
            tex->SetPixel(x, y, px);
        }
    tex->Apply();
    return tex;
}

// Sets reference fields by pointing at objects: {"field": [objects]} (one object: a single ref).
void Wire(engine::Component* c, const std::map<std::string, std::vector<engine::Object*>>& refs) {
    std::map<std::string, engine::GameObject*> ids;
    engine::ReadContext ctx;
    std::vector<std::string> errors;
    ctx.errors = &errors;
    ctx.findObject = [&ids](const std::string& id) { return ids.count(id) ? ids[id] : nullptr; };
    for (auto& [field, objects] : refs) {
        nlohmann::json value = nlohmann::json::array();
        for (engine::Object* o : objects) {
            std::string id = "o" + std::to_string(ids.size());
            auto* comp = dynamic_cast<engine::Component*>(o);
            ids[id] = comp ? comp->gameObject() : static_cast<engine::GameObject*>(o);
            value.push_back(id);
        }
        const auto* f = engine::TypeInfo::Of(c)->FindField(field);
        ASSERT_NE(f, nullptr) << field;
        ASSERT_TRUE(f->read(c, objects.size() == 1 && field != "_blades" && field != "_parts" ? value[0] : value, ctx)) << field;
    }
    ASSERT_TRUE(errors.empty()) << errors.front();
}

engine::GameObject* BuildMover(engine::Transform* parent, Color color) {
    engine::GameObject* root = Child(parent, "Mover");
    engine::Transform* t = root->transform();
    auto* mover = root->AddComponent<hayfield::Mover>();
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetMass(1.0f);
    auto* box = root->AddComponent<engine::BoxCollider>();
    box->SetCenter({0, 0.25f, 0});
    box->SetSize({0.78f, 0.7f, 0.86f});
    auto* follower = root->AddComponent<spline::SplineFollower>();
    follower->SetFollow(false);
    std::map<std::string, std::vector<engine::Object*>> parts;
    parts["_rigidbody"] = {body};
    parts["_splineFollower"] = {follower};

    engine::GameObject* breath = Child(t, "Model", {0, 0.08f, 0});
    parts["_breathRoot"] = {breath->transform()};
    engine::Transform* m = breath->transform();
    Part(m, "Body", PrimitiveType::Cube, {0, 0.2f, -0.04f}, {0.66f, 0.3f, 0.68f}, color);
    Part(m, "Hood", PrimitiveType::Cube, {0, 0.33f, 0.16f}, {0.56f, 0.06f, 0.3f}, Color::Lerp(color, Color::white(), 0.25f));
    Part(m, "Cab", PrimitiveType::Cube, {0, 0.47f, -0.16f}, {0.44f, 0.26f, 0.32f}, Color::Hex(0xF4F1EA));
    Part(m, "Window", PrimitiveType::Cube, {0, 0.5f, 0.0f}, {0.38f, 0.14f, 0.02f}, Color::Hex(0x6CC3F0));
    Part(m, "Roof", PrimitiveType::Cube, {0, 0.62f, -0.16f}, {0.5f, 0.05f, 0.38f}, color);
    engine::GameObject* arrow = Child(m, "FacingArrow", {0, 0.648f, -0.16f});
    engine::MeshRenderer::Attach(arrow, ArrowMesh(), hayfield::look::Unlit(Color::Hex(0xFFFFFF)));
    for (int side = -1; side <= 1; side += 2) {
        float x = 0.34f * static_cast<float>(side);
        Part(m, "WheelBack", PrimitiveType::Cylinder, {x, 0.09f, -0.24f}, {0.2f, 0.05f, 0.2f}, DARK, {0, 0, 90});
        Part(m, "WheelFront", PrimitiveType::Cylinder, {x, 0.07f, 0.16f}, {0.15f, 0.05f, 0.15f}, DARK, {0, 0, 90});
    }
    Part(m, "BladeGuard", PrimitiveType::Cube, {0, 0.18f, 0.36f}, {0.74f, 0.12f, 0.1f}, DARK);
    for (int i = 0; i < 2; ++i) {
        float x = i == 0 ? -0.18f : 0.18f;
        engine::GameObject* blade = Child(m, "Blade", {x, 0.1f, 0.4f});
        Part(blade->transform(), "Disc", PrimitiveType::Cylinder, {0, 0, 0}, {0.32f, 0.015f, 0.32f}, METAL);
        Part(blade->transform(), "Tooth", PrimitiveType::Cube, {0.12f, 0.0f, 0}, {0.1f, 0.02f, 0.04f}, METAL);
        Part(blade->transform(), "Tooth", PrimitiveType::Cube, {-0.12f, 0.0f, 0}, {0.1f, 0.02f, 0.04f}, METAL);
        Part(blade->transform(), "Hub", PrimitiveType::Cylinder, {0, 0.01f, 0}, {0.08f, 0.02f, 0.08f}, DARK);
        auto* spin = blade->AddComponent<grass::BladeSpinner>();
        spin->SetEnabled(false);
        parts["_blades"].push_back(spin);
    }
    parts["_sawBladeEffect"] = {Effect(t, "SawBladeEffect", {0, 0.12f, 0.48f}, Sparks())};
    parts["_cutParticle"] = {Effect(t, "CutParticle", {0, 0.15f, 0.45f}, Clippings())};
    parts["_cutGrassEffect"] = {Effect(t, "CutGrassEffect", {0, 0.3f, 0.2f}, Burst(Color::Hex(0x8FD16A), Color::Hex(0xD8F3A0), 6, 2.0f, 0.1f))};
    parts["_collisionEffect"] = {Effect(t, "CollisionEffect", {0, 0.5f, 0.45f}, Burst(Color::Hex(0xFFF3B0), Color::Hex(0xFFFFFF), 18, 3.0f, 0.14f))};
    parts["_solveEffect"] = {Effect(t, "SolveEffect", {0, 0.6f, 0}, Burst(Color::Hex(0xFFD166), Color::Hex(0x06D6A0), 30, 3.5f, 0.14f))};

    std::vector<engine::Object*> paint;
    for (const char* part : {"Body", "Hood", "Roof", "Cab"})
        paint.push_back(m->Find(part)->gameObject()->GetComponent<engine::MeshRenderer>());
    auto* flash = root->AddComponent<hayfield::MoverFlash>();

    engine::GameObject* trailObj = Child(t, "Trail", {0, 0.02f, -0.1f});
    auto* trail = trailObj->AddComponent<engine::TrailRenderer>();
    trail->SetTime(2.5f);
    trail->SetWidthMultiplier(0.7f);
    trail->SetMinVertexDistance(0.1f);
    trail->SetAlignment(engine::TrailAlignment::Flat);
    trailObj->transform()->SetLocalEulerAngles({90, 0, 0});
    trail->SetColorGradient(engine::Gradient::Between(Color(0.55f, 0.78f, 0.35f, 0.55f), Color(0.55f, 0.78f, 0.35f, 0.0f)));
    parts["_trail"] = {trail};

    engine::GameObject* goalDet = Child(t, "GoalDetector", {0, 0.3f, 0});
    auto* goalCol = goalDet->AddComponent<engine::SphereCollider>();
    goalCol->SetRadius(0.25f);
    goalCol->SetIsTrigger(true);
    auto* gd = engine::TypeInfo::Find("GoalDetector")->AddTo(goalDet);
    Wire(gd, {{"_collider", {goalCol}}});
    parts["_goalDetector"] = {gd};

    engine::GameObject* pieceDet = Child(t, "PieceDetector", {0, 0.2f, 0.3f});
    auto* pieceCol = pieceDet->AddComponent<engine::BoxCollider>();
    pieceCol->SetSize({0.5f, 0.4f, 0.3f});
    pieceCol->SetIsTrigger(true);
    auto* pd = engine::TypeInfo::Find("PieceDetector")->AddTo(pieceDet);
    Wire(pd, {{"_collider", {pieceCol}}});
    parts["_pieceDetector"] = {pd};

    engine::GameObject* sign = Child(t, "Sign", {0, 1.12f, 0});
    auto* sprite = sign->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(engine::Sprite::Create(BadgeTexture(color), 64 / 0.42f));
    sprite->SetShadowCastingMode(engine::ShadowCastingMode::Off);
    sign->AddComponent<hayfield::Billboard>();

    parts["_hayStackPoint"] = {Child(m, "HayStackPoint", {0, 0.4f, -0.06f})->transform()};

    engine::GameObject* boy = Child(t, "MoveItBoy", {0.55f, 0, -0.2f});
    Part(boy->transform(), "Legs", PrimitiveType::Capsule, {0, 0.16f, 0}, {0.12f, 0.16f, 0.12f}, Color::Hex(0x4A6FA5));
    Part(boy->transform(), "Torso", PrimitiveType::Capsule, {0, 0.38f, 0}, {0.18f, 0.14f, 0.14f}, Color::Hex(0xE76F51));
    engine::GameObject* head =
        Part(boy->transform(), "Head", PrimitiveType::Sphere, {0, 0.58f, 0}, {0.16f, 0.16f, 0.16f}, Color::Hex(0xF4C7A1));
    for (int side = -1; side <= 1; side += 2)
        Part(boy->transform(), "Eye", PrimitiveType::Sphere, {0.035f * static_cast<float>(side), 0.6f, 0.07f},
             {0.028f, 0.034f, 0.02f}, DARK);
    parts["_moveItBoy"] = {boy->transform()};
    auto* animator = boy->AddComponent<engine::Animator>();
    std::vector<std::string> errors;
    engine::ReadContext ctx;
    ctx.errors = &errors;
    engine::TypeInfo::Of(animator)->FindField("_controller")->read(animator, "Character", ctx);
    parts["_moveItBoyAnimator"] = {animator};
    boy->SetActive(false);
    Wire(flash, {{"_parts", paint}, {"_face", {head->GetComponent<engine::MeshRenderer>()}}, {"_faceAnimator", {animator}}});
    Wire(mover, parts);
    return root;
}

engine::GameObject* BuildHayBale(engine::Transform* parent) {
    engine::GameObject* bale = Child(parent, "HayBale");
    Part(bale->transform(), "Bale", PrimitiveType::Cube, {0, 0.11f, 0}, {0.44f, 0.22f, 0.32f}, HAY);
    Part(bale->transform(), "Band", PrimitiveType::Cube, {0.1f, 0.11f, 0}, {0.03f, 0.23f, 0.33f}, Color::Hex(0xC9962C));
    Part(bale->transform(), "Band", PrimitiveType::Cube, {-0.1f, 0.11f, 0}, {0.03f, 0.23f, 0.33f}, Color::Hex(0xC9962C));
    return bale;
}

engine::GameObject* BuildGoal(engine::Transform* parent, Vector3 center, Vector3 size, bool visible) {
    engine::GameObject* goal = Child(parent, "Goal", center);
    goal->AddComponent<hayfield::Goal>();
    auto* box = goal->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetCenter({0, size.y * 0.5f, 0});
    box->SetIsTrigger(true);
    if (visible) {
        engine::Transform* g = goal->transform();
        Part(g, "Ground", PrimitiveType::Cube, {0, 0.01f, 0}, {size.x, 0.02f, size.z}, Color::Hex(0xD9B382));
        Part(g, "Barn", PrimitiveType::Cube, {0, 0.45f, 0.25f}, {1.1f, 0.9f, 0.8f}, Color::Hex(0xC0392B));
        Part(g, "Roof", PrimitiveType::Cube, {0, 0.98f, 0.25f}, {1.25f, 0.16f, 0.95f}, Color::Hex(0x7B2D26));
        Part(g, "Door", PrimitiveType::Cube, {0, 0.3f, -0.16f}, {0.5f, 0.6f, 0.02f}, Color::Hex(0x5D2A1F));
        Part(g, "Trim", PrimitiveType::Cube, {0, 0.62f, -0.16f}, {0.56f, 0.04f, 0.03f}, Color::white());
    }
    return goal;
}

engine::GameObject* BuildRoad(engine::Transform* parent, const std::vector<Vector3>& points, float width) {
    engine::GameObject* roadObj = Child(parent, "Road");
    auto* spline = roadObj->AddComponent<spline::SplineComputer>();
    std::vector<spline::SplinePoint> sp;
    for (const Vector3& p : points) sp.push_back({p, Vector3::up()});
    spline->SetPoints(sp);
    spline->SetType(spline::SplineType::CatmullRom);
    spline->SetSampleRate(12);
    spline->RebuildImmediate();
    auto* road = roadObj->AddComponent<hayfield::Road>();
    Wire(road, {{"_spline", {spline}}});
    // The surfaces' meshes are the same code in both; the comparison looks at their sizes.
    engine::GameObject* surface = Child(roadObj->transform(), "Surface");
    engine::MeshRenderer::Attach(surface, nullptr, hayfield::look::Lit(Color::Hex(0xCDB38B)));
    engine::GameObject* centre = Child(roadObj->transform(), "Centre", {0, 0.004f, 0});
    engine::MeshRenderer::Attach(centre, nullptr, hayfield::look::Lit(Color::Hex(0xF6E7C8)));
    spline::SplineSample start = spline->Evaluate(0.0);
    engine::GameObject* guide = Child(roadObj->transform(), "RoadGuide", start.position);
    guide->transform()->SetRotation(start.rotation);
    auto* gbox = guide->AddComponent<engine::BoxCollider>();
    gbox->SetSize({width, 0.6f, 0.3f});
    gbox->SetCenter({0, 0.2f, 0});
    gbox->SetIsTrigger(true);
    Wire(guide->AddComponent<hayfield::RoadGuide>(), {{"_road", {road}}});
    spline::SplineSample end = spline->Evaluate(1.0);
    engine::GameObject* goal = BuildGoal(roadObj->transform(), end.position, {1.2f, 1.0f, 1.2f}, true);
    goal->transform()->SetRotation(end.rotation);
    return roadObj;
}

engine::GameObject* BuildPiece(engine::Transform* parent, Vector3 at, float width, int index,
                               std::shared_ptr<engine::Texture2D> grassTexture) {
    engine::GameObject* go = Child(parent, "Piece" + std::to_string(index), at);
    auto* piece = go->AddComponent<hayfield::Piece>();
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize({0.96f, 0.4f, 0.96f});
    box->SetCenter({0, 0.1f, 0});
    box->SetIsTrigger(true);
    engine::GameObject* spriteObj = Child(go->transform(), "Grass", {0, 0.03f, 0});
    spriteObj->transform()->SetLocalEulerAngles({90, 0, 0});
    auto* sr = spriteObj->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(engine::Sprite::Create(std::move(grassTexture), 64));
    engine::GameObject* tufts = Child(go->transform(), "Tufts", {0, 0.03f, 0});
    auto* grass = tufts->AddComponent<grass::GrassMesh>();
    std::vector<std::string> errors;
    engine::ReadContext ctx;
    ctx.errors = &errors;
    engine::TypeInfo::Of(grass)->FindField("_size")->read(grass, {1.0, 1.0}, ctx);
    grass->SetStackCount(8);
    grass->SetOffsetValue(0.03f);
    grass->SetBaseColor(Color::Hex(0x3E9A34));
    grass->SetTipColor(Color::Hex(0xA7E07A));
    piece->Assemble({engine::Ref<engine::SpriteRenderer>(sr)}, grass, width);
    return go;
}

}  // namespace legacy

// --- comparison ---------------------------------------------------------------------------------

// The dynamic type of a component (a named reference keeps typeid from reading as a side effect).
const std::type_info& TypeOf(const engine::Component& c) { return typeid(c); }

// Numbers agree to a 1/255 colour step (templates spell colours in hex; the builders lerped some).
bool SameJson(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= 0.0025;
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameJson(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        for (auto& [k, v] : a.items())
            if (!b.contains(k) || !SameJson(v, b[k])) return false;
        return true;
    }
    return a == b;
}

// Paths of every object and component in a tree, by instance id, so references compare by place.
void Index(engine::GameObject* go, const std::string& path, std::map<int, std::string>& out) {
    out[go->GetInstanceID()] = path;
    int i = 0;
    for (auto& c : go->components()) out[c->GetInstanceID()] = path + "#" + std::to_string(i++);
    int k = 0;
    for (engine::GameObject* child : go->childObjects()) Index(child, path + "/" + std::to_string(k++) + child->name(), out);
}

nlohmann::json ByPlace(const nlohmann::json& v, const std::string& typeName, const std::map<int, std::string>& where) {
    if (typeName.find("Ref<") == std::string::npos) return v;
    if (v.is_array()) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& x : v) a.push_back(ByPlace(x, typeName, where));
        return a;
    }
    if (v.is_number_integer()) {
        auto it = where.find(v.get<int>());
        return it == where.end() ? nlohmann::json("outside") : nlohmann::json(it->second);
    }
    return v;
}

void ExpectSame(engine::GameObject* a, engine::GameObject* b, const std::map<int, std::string>& wa,
                const std::map<int, std::string>& wb, const std::string& path) {
    SCOPED_TRACE(path);
    EXPECT_EQ(a->name(), b->name());
    EXPECT_EQ(a->layer(), b->layer());
    EXPECT_EQ(a->tag(), b->tag());
    EXPECT_EQ(a->activeSelf(), b->activeSelf());
    engine::Transform *ta = a->transform(), *tb = b->transform();
    EXPECT_LT(engine::Vector3::Distance(ta->localPosition(), tb->localPosition()), 1e-4f);
    EXPECT_LT(engine::Vector3::Distance(ta->localScale(), tb->localScale()), 1e-4f);
    EXPECT_GT(std::fabs(engine::Quaternion::Dot(ta->localRotation(), tb->localRotation())), 1 - 1e-5f);
    ASSERT_EQ(a->components().size(), b->components().size());
    for (size_t i = 0; i < a->components().size(); ++i) {
        engine::Component* ca = a->components()[i].get();
        engine::Component* cb = b->components()[i].get();
        ASSERT_EQ(TypeOf(*ca), TypeOf(*cb)) << i;
        EXPECT_EQ(ca->enabled(), cb->enabled());
        if (ca == ta) continue;
        const engine::TypeInfo* info = engine::TypeInfo::Of(ca);
        ASSERT_NE(info, nullptr) << TypeOf(*ca).name();
        for (const engine::FieldInfo* f : info->AllFields()) {
            nlohmann::json va = ByPlace(f->write(ca), f->typeName, wa), vb = ByPlace(f->write(cb), f->typeName, wb);
            EXPECT_TRUE(SameJson(va, vb)) << info->name << "." << f->name << ": " << va.dump() << " vs " << vb.dump();
        }
        if (auto* ra = dynamic_cast<engine::SpriteRenderer*>(ca)) {
            auto* rb = static_cast<engine::SpriteRenderer*>(cb);
            ASSERT_TRUE(ra->sprite() && rb->sprite());
            auto &xa = *ra->sprite()->texture, &xb = *rb->sprite()->texture;
            ASSERT_EQ(xa.width(), xb.width());
            for (int y = 0; y < xa.height(); y += 3)
                for (int x = 0; x < xa.width(); x += 3) ASSERT_EQ(xa.GetPixel(x, y), xb.GetPixel(x, y)) << x << "," << y;
        }
    }
    ASSERT_EQ(a->childObjects().size(), b->childObjects().size());
    for (size_t i = 0; i < a->childObjects().size(); ++i)
        ExpectSame(a->childObjects()[i], b->childObjects()[i], wa, wb, path + "/" + a->childObjects()[i]->name());
}

void ExpectSameTree(engine::GameObject* a, engine::GameObject* b) {
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::map<int, std::string> wa, wb;
    Index(a, "", wa);
    Index(b, "", wb);
    ExpectSame(a, b, wa, wb, a->name());
}

class TemplatesTest : public hftest::RuntimeTest {};

TEST_F(TemplatesTest, TemplatesBuildWhatTheBuildersBuilt) {
    engine::Transform* root = engine::GameObject::Create("Board")->transform();
    std::vector<std::string> errors;
    engine::GameObject::Batch batch;
    for (int i : {0, 1, 13}) {
        SCOPED_TRACE(i);
        static const unsigned palette[] = {0xEF5B5B, 0x3FA7F5, 0xFFB627, 0x9B6BF2, 0x2EC4B6, 0xFF7EB6,
                                           0xF2784B, 0x5C7AEA, 0x8AC926, 0xE0A458, 0x43AA8B, 0xC05299};
        ExpectSameTree(legacy::BuildMover(root, Color::Hex(palette[i % 12])), hayfield::templates::NewMover(root, i, errors));
    }
    ExpectSameTree(legacy::BuildHayBale(root), hayfield::ObjectTemplate("HayBale").Instantiate(root));
    ExpectSameTree(legacy::BuildGoal(root, {1, 0, 2}, {5, 1, 1}, false),
                   hayfield::templates::NewGoal(root, {1, 0, 2}, {5, 1, 1}, errors));
    std::vector<Vector3> pts = {{2, 0, -1}, {2, 0, -2}, {0.8f, 0, -3}};
    engine::GameObject* oldRoad = legacy::BuildRoad(root, pts, 0.9f);
    hayfield::Road* newRoad = hayfield::templates::NewRoad(root, pts, 0.9f, errors);
    ASSERT_NE(newRoad, nullptr);
    // The ribbons are made by the road's own code; the old builder's were left out above.
    for (const char* part : {"Surface", "Centre"}) {
        auto* f = newRoad->transform()->Find(part)->gameObject()->GetComponent<engine::MeshFilter>();
        ASSERT_TRUE(f->mesh());
        EXPECT_EQ(f->mesh()->vertexCount(), 2 * static_cast<int>(newRoad->GetComponent<spline::SplineComputer>()->samples().size()));
        f->SetMesh(nullptr);
    }
    ExpectSameTree(oldRoad, newRoad->gameObject());
    engine::GameObject* newPiece = hayfield::templates::NewPiece(root, {1, 0, 1}, 0.8f, 3, errors);
    ASSERT_NE(newPiece, nullptr);
    auto grassTexture = newPiece->transform()->Find("Grass")->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite()->texture;
    ExpectSameTree(legacy::BuildPiece(root, {1, 0, 1}, 0.8f, 3, grassTexture), newPiece);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TemplatesTest, MoveItCameraLooksWhereTheBuilderAimedIt) {
    std::vector<std::string> errors;
    engine::GameObject* mover = hayfield::templates::NewMover(nullptr, 0, errors);
    ASSERT_NE(mover, nullptr);
    mover->transform()->SetLocalPosition({2, 0, 3});
    mover->transform()->SetLocalEulerAngles({0, 90, 0});
    ASSERT_TRUE(hayfield::templates::EnableMoveIt(mover, errors));
    engine::Transform* cam = mover->transform()->Find("MoveItCamera");
    ASSERT_NE(cam, nullptr);
    EXPECT_FALSE(cam->gameObject()->activeSelf());
    EXPECT_TRUE(mover->transform()->Find("MoveItBoy")->gameObject()->activeSelf());
    Vector3 target = mover->transform()->TransformPoint({0.1f, 0.35f, 0.6f});
    engine::Quaternion look = engine::Quaternion::LookRotation(target - cam->position(), Vector3::up());
    EXPECT_GT(std::fabs(engine::Quaternion::Dot(look, cam->rotation())), 1 - 1e-6f);
    auto* vc = cam->gameObject()->GetComponent<vcam::VirtualCamera>();
    ASSERT_NE(vc, nullptr);
    EXPECT_EQ(vc->priority(), 50);
    EXPECT_FLOAT_EQ(vc->fieldOfView(), 38);
}

}  // namespace
