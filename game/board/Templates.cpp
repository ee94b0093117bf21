#include "Templates.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/board/Goal.h"
#include "GoalDetector.h"
#include "game/board/Look.h"
#include "MoverSign.h"
#include "game/board/Mover.h"
#include "game/board/MoverFlash.h"
#include "game/board/ObjectTemplate.h"
#include "PieceDetector.h"
#include "game/board/Road.h"
#include "game/board/RoadGuide.h"
#include "libs/grass/BladeSpinner.h"
#include "libs/spline/SplineComputer.h"
#include "libs/spline/SplineFollower.h"
#include "libs/vcam/VirtualCamera.h"

namespace hayfield::templates {

using engine::Color;
using engine::PrimitiveType;
using engine::Vector3;

namespace {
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
}  // namespace

namespace {
// A flat arrow pointing +z, 0.3 wide and 0.34 long, lying on y = 0; it shows from both faces.
std::shared_ptr<engine::Mesh> ArrowMesh() {
    static std::weak_ptr<engine::Mesh> cache;
    if (auto m = cache.lock()) return m;
    auto mesh = std::make_shared<engine::Mesh>();
    const Vector3 pts[] = {{0, 0, 0.17f}, {0.15f, 0, 0.0f}, {-0.15f, 0, 0.0f},  // head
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
    cache = mesh;
    return mesh;
}
}  // namespace

Color MoverColor(int index) {
    static const unsigned palette[] = {0xEF5B5B, 0x3FA7F5, 0xFFB627, 0x9B6BF2, 0x2EC4B6, 0xFF7EB6,
                                       0xF2784B, 0x5C7AEA, 0x8AC926, 0xE0A458, 0x43AA8B, 0xC05299};
    return Color::Hex(palette[static_cast<size_t>(index) % std::size(palette)]);
}

engine::GameObject* BuildMover(engine::Transform* parent, Color color) {
    engine::GameObject* root = look::Child(parent, "Mover");
    engine::Transform* t = root->transform();
    auto* mover = root->AddComponent<Mover>();
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetMass(1.0f);
    auto* box = root->AddComponent<engine::BoxCollider>();
    // The box reaches below the pivot so rays cast at pivot height meet it squarely.
    box->SetCenter({0, 0.25f, 0});
    box->SetSize({0.78f, 0.7f, 0.86f});
    auto* follower = root->AddComponent<spline::SplineFollower>();
    follower->SetFollow(false);

    Mover::Parts parts;
    parts.rigidbody = body;
    parts.splineFollower = follower;

    // The model: a rounded body that breathes, a cab, wheels and the saw blades in front.
    engine::GameObject* breath = look::Child(t, "Model", {0, 0.08f, 0});
    parts.breathRoot = breath->transform();
    engine::Transform* m = breath->transform();
    look::Part(m, "Body", PrimitiveType::Cube, {0, 0.2f, -0.04f}, {0.66f, 0.3f, 0.68f}, color);
    look::Part(m, "Hood", PrimitiveType::Cube, {0, 0.33f, 0.16f}, {0.56f, 0.06f, 0.3f}, Color::Lerp(color, Color::white(), 0.25f));
    look::Part(m, "Cab", PrimitiveType::Cube, {0, 0.47f, -0.16f}, {0.44f, 0.26f, 0.32f}, Color::Hex(0xF4F1EA));
    look::Part(m, "Window", PrimitiveType::Cube, {0, 0.5f, 0.0f}, {0.38f, 0.14f, 0.02f}, Color::Hex(0x6CC3F0));
    look::Part(m, "Roof", PrimitiveType::Cube, {0, 0.62f, -0.16f}, {0.5f, 0.05f, 0.38f}, color);
    // Which way it will drive, readable from any side and with its blades hidden: an arrow on the roof.
    engine::GameObject* arrow = look::Child(m, "FacingArrow", {0, 0.648f, -0.16f});
    engine::MeshRenderer::Attach(arrow, ArrowMesh(), look::Unlit(Color::Hex(0xFFFFFF)));
    for (int side = -1; side <= 1; side += 2) {
        float x = 0.34f * static_cast<float>(side);
        look::Part(m, "WheelBack", PrimitiveType::Cylinder, {x, 0.09f, -0.24f}, {0.2f, 0.05f, 0.2f}, DARK, {0, 0, 90});
        look::Part(m, "WheelFront", PrimitiveType::Cylinder, {x, 0.07f, 0.16f}, {0.15f, 0.05f, 0.15f}, DARK, {0, 0, 90});
    }
    look::Part(m, "BladeGuard", PrimitiveType::Cube, {0, 0.18f, 0.36f}, {0.74f, 0.12f, 0.1f}, DARK);
    for (int i = 0; i < 2; ++i) {
        float x = i == 0 ? -0.18f : 0.18f;
        engine::GameObject* blade = look::Child(m, "Blade", {x, 0.1f, 0.4f});
        look::Part(blade->transform(), "Disc", PrimitiveType::Cylinder, {0, 0, 0}, {0.32f, 0.015f, 0.32f}, METAL);
        look::Part(blade->transform(), "Tooth", PrimitiveType::Cube, {0.12f, 0.0f, 0}, {0.1f, 0.02f, 0.04f}, METAL);
        look::Part(blade->transform(), "Tooth", PrimitiveType::Cube, {-0.12f, 0.0f, 0}, {0.1f, 0.02f, 0.04f}, METAL);
        look::Part(blade->transform(), "Hub", PrimitiveType::Cylinder, {0, 0.01f, 0}, {0.08f, 0.02f, 0.08f}, DARK);
        auto* spin = blade->AddComponent<grass::BladeSpinner>();
        spin->SetEnabled(false);
        parts.blades.emplace_back(spin);
    }

    parts.sawBladeEffect = look::Effect(t, "SawBladeEffect", {0, 0.12f, 0.48f}, Sparks(), true);
    parts.cutParticle = look::Effect(t, "CutParticle", {0, 0.15f, 0.45f}, Clippings());
    parts.cutGrassEffect = look::Effect(t, "CutGrassEffect", {0, 0.3f, 0.2f},
                                        Burst(Color::Hex(0x8FD16A), Color::Hex(0xD8F3A0), 6, 2.0f, 0.1f));
    parts.collisionEffect = look::Effect(t, "CollisionEffect", {0, 0.5f, 0.45f},
                                         Burst(Color::Hex(0xFFF3B0), Color::Hex(0xFFFFFF), 18, 3.0f, 0.14f), true);
    parts.solveEffect = look::Effect(t, "SolveEffect", {0, 0.6f, 0},
                                     Burst(Color::Hex(0xFFD166), Color::Hex(0x06D6A0), 30, 3.5f, 0.14f), true);

    std::vector<engine::MeshRenderer*> paint;
    for (const char* part : {"Body", "Hood", "Roof", "Cab"})
        if (engine::Transform* p = m->Find(part))
            paint.push_back(p->gameObject()->GetComponent<engine::MeshRenderer>());
    root->AddComponent<MoverFlash>()->SetParts(paint);

    engine::GameObject* trailObj = look::Child(t, "Trail", {0, 0.02f, -0.1f});
    auto* trail = trailObj->AddComponent<engine::TrailRenderer>();
    trail->SetTime(2.5f);
    trail->SetWidthMultiplier(0.7f);
    trail->SetMinVertexDistance(0.1f);
    trail->SetAlignment(engine::TrailAlignment::Flat);
    trailObj->transform()->SetLocalEulerAngles({90, 0, 0});
    trail->SetColorGradient(engine::Gradient::Between(Color(0.55f, 0.78f, 0.35f, 0.55f), Color(0.55f, 0.78f, 0.35f, 0.0f)));
    parts.trail = trail;

    engine::GameObject* goalDet = look::Child(t, "GoalDetector", {0, 0.3f, 0});
    auto* goalCol = goalDet->AddComponent<engine::SphereCollider>();
    goalCol->SetRadius(0.25f);
    goalCol->SetIsTrigger(true);
    auto* gd = goalDet->AddComponent<GoalDetector>();
    gd->SetCollider(goalCol);
    parts.goalDetector = gd;

    engine::GameObject* pieceDet = look::Child(t, "PieceDetector", {0, 0.2f, 0.3f});
    auto* pieceCol = pieceDet->AddComponent<engine::BoxCollider>();
    pieceCol->SetSize({0.5f, 0.4f, 0.3f});
    pieceCol->SetIsTrigger(true);
    auto* pd = pieceDet->AddComponent<PieceDetector>();
    pd->SetCollider(pieceCol);
    parts.pieceDetector = pd;

    BuildMoverSign(t, color);

    parts.hayStackPoint = look::Child(m, "HayStackPoint", {0, 0.4f, -0.06f})->transform();

    // The move-it character stands by the mover; it only plays where a level enables it.
    engine::GameObject* boy = look::Child(t, "MoveItBoy", {0.55f, 0, -0.2f});
    look::Part(boy->transform(), "Legs", PrimitiveType::Capsule, {0, 0.16f, 0}, {0.12f, 0.16f, 0.12f}, Color::Hex(0x4A6FA5));
    look::Part(boy->transform(), "Torso", PrimitiveType::Capsule, {0, 0.38f, 0}, {0.18f, 0.14f, 0.14f}, Color::Hex(0xE76F51));
    engine::GameObject* head =
        look::Part(boy->transform(), "Head", PrimitiveType::Sphere, {0, 0.58f, 0}, {0.16f, 0.16f, 0.16f}, Color::Hex(0xF4C7A1));
    for (int side = -1; side <= 1; side += 2)
        look::Part(boy->transform(), "Eye", PrimitiveType::Sphere, {0.035f * static_cast<float>(side), 0.6f, 0.07f},
                   {0.028f, 0.034f, 0.02f}, DARK);
    parts.moveItBoy = boy->transform();
    auto* animator = boy->AddComponent<engine::Animator>();
    animator->SetController(engine::AnimatorController::Character());
    // The face flushes red when he gets angry: the head gets a material of its own.
    auto* headRenderer = head->GetComponent<engine::MeshRenderer>();
    std::shared_ptr<engine::Material> face = headRenderer->sharedMaterial()->Clone();
    headRenderer->SetMaterial(face);
    const Color skin = face->color();
    animator->BindProperty("color", {1, 1, 1, 1}, [face, skin](const engine::Vector4& c) {
        face->SetColor(Color(skin.r * c.x, skin.g * c.y, skin.b * c.z, skin.a));
    });
    parts.moveItBoyAnimator = animator;
    boy->SetActive(false);

    mover->Assemble(parts);
    return root;
}

void EnableMoveIt(engine::GameObject* moverObject) {
    auto* mover = moverObject->GetComponent<Mover>();
    engine::Transform* boy = moverObject->transform()->Find("MoveItBoy");
    if (!mover || !boy) return;
    boy->gameObject()->SetActive(true);
    // A close camera low in front of the mover, looking at the spot the driver walks out to.
    engine::GameObject* camObj = look::Child(moverObject->transform(), "MoveItCamera", {1.2f, 1.2f, 3.2f});
    Vector3 target = moverObject->transform()->TransformPoint({0.1f, 0.35f, 0.6f});
    camObj->transform()->SetRotation(
        engine::Quaternion::LookRotation(target - camObj->transform()->position(), Vector3::up()));
    auto* cam = camObj->AddComponent<vcam::VirtualCamera>();
    cam->SetPriority(50);
    cam->SetFieldOfView(38);
    camObj->SetActive(false);
    mover->SetMoveItCamera(cam);
}

engine::GameObject* BuildHayBale(engine::Transform* parent) {
    engine::GameObject* bale = look::Child(parent, "HayBale");
    look::Part(bale->transform(), "Bale", PrimitiveType::Cube, {0, 0.11f, 0}, {0.44f, 0.22f, 0.32f}, HAY);
    look::Part(bale->transform(), "Band", PrimitiveType::Cube, {0.1f, 0.11f, 0}, {0.03f, 0.23f, 0.33f}, Color::Hex(0xC9962C));
    look::Part(bale->transform(), "Band", PrimitiveType::Cube, {-0.1f, 0.11f, 0}, {0.03f, 0.23f, 0.33f}, Color::Hex(0xC9962C));
    return bale;
}

engine::GameObject* BuildGoal(engine::Transform* parent, Vector3 center, Vector3 size, bool visible) {
    engine::GameObject* goal = look::Child(parent, "Goal", center);
    goal->AddComponent<Goal>();
    auto* box = goal->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetCenter({0, size.y * 0.5f, 0});
    box->SetIsTrigger(true);
    if (visible) {
        // A barn at the end of a road: red walls, a white trim and a dark door.
        engine::Transform* g = goal->transform();
        look::Part(g, "Ground", PrimitiveType::Cube, {0, 0.01f, 0}, {size.x, 0.02f, size.z}, Color::Hex(0xD9B382));
        look::Part(g, "Barn", PrimitiveType::Cube, {0, 0.45f, 0.25f}, {1.1f, 0.9f, 0.8f}, Color::Hex(0xC0392B));
        look::Part(g, "Roof", PrimitiveType::Cube, {0, 0.98f, 0.25f}, {1.25f, 0.16f, 0.95f}, Color::Hex(0x7B2D26));
        look::Part(g, "Door", PrimitiveType::Cube, {0, 0.3f, -0.16f}, {0.5f, 0.6f, 0.02f}, Color::Hex(0x5D2A1F));
        look::Part(g, "Trim", PrimitiveType::Cube, {0, 0.62f, -0.16f}, {0.56f, 0.04f, 0.03f}, Color::white());
    }
    return goal;
}

namespace {
std::shared_ptr<engine::Mesh> RibbonMesh(const spline::SplineComputer& s, float width) {
    auto mesh = std::make_shared<engine::Mesh>();
    const auto& samples = s.samples();
    float along = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto& smp = samples[i];
        if (i > 0) along += engine::Vector3::Distance(samples[i - 1].position, smp.position);
        Vector3 right = smp.right().normalized() * (width * 0.5f);
        Vector3 p = smp.position + Vector3{0, 0.015f, 0};
        mesh->positions.push_back(p - right);
        mesh->positions.push_back(p + right);
        mesh->normals.push_back(Vector3::up());
        mesh->normals.push_back(Vector3::up());
        mesh->uvs.push_back({0, along});
        mesh->uvs.push_back({1, along});
        if (i > 0) {
            auto b = static_cast<uint32_t>(i * 2);
            mesh->indices.insert(mesh->indices.end(), {b - 2, b, b - 1, b - 1, b, b + 1});
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}
}  // namespace

Road* BuildRoad(engine::Transform* parent, const std::vector<Vector3>& points, float width) {
    engine::GameObject* roadObj = look::Child(parent, "Road");
    auto* spline = roadObj->AddComponent<spline::SplineComputer>();
    std::vector<spline::SplinePoint> sp;
    for (const Vector3& p : points) sp.push_back({p, Vector3::up()});
    spline->SetPoints(sp);
    spline->SetType(spline::SplineType::CatmullRom);
    spline->SetSampleRate(12);
    spline->RebuildImmediate();
    auto* road = roadObj->AddComponent<Road>();
    road->SetSpline(spline);

    engine::GameObject* surface = look::Child(roadObj->transform(), "Surface");
    engine::MeshRenderer::Attach(surface, RibbonMesh(*spline, width), look::Lit(Color::Hex(0xCDB38B)));
    engine::GameObject* centre = look::Child(roadObj->transform(), "Centre", {0, 0.004f, 0});
    engine::MeshRenderer::Attach(centre, RibbonMesh(*spline, width * 0.12f), look::Lit(Color::Hex(0xF6E7C8)));

    // The guide sits across the road where it leaves the board; a ray that meets it takes the road.
    spline::SplineSample start = spline->Evaluate(0.0);
    engine::GameObject* guide = look::Child(roadObj->transform(), "RoadGuide", start.position);
    guide->transform()->SetRotation(start.rotation);
    auto* gbox = guide->AddComponent<engine::BoxCollider>();
    gbox->SetSize({width, 0.6f, 0.3f});
    gbox->SetCenter({0, 0.2f, 0});
    gbox->SetIsTrigger(true);
    guide->AddComponent<RoadGuide>()->SetRoad(road);

    spline::SplineSample end = spline->Evaluate(1.0);
    engine::GameObject* goal = BuildGoal(roadObj->transform(), end.position, {1.2f, 1.0f, 1.2f}, true);
    goal->transform()->SetRotation(end.rotation);
    return road;
}

void RegisterAll() {
    ObjectTemplate::Register("Mover", [](engine::Transform* p) { return BuildMover(p, MoverColor(0)); });
    ObjectTemplate::Register("HayBale", [](engine::Transform* p) { return BuildHayBale(p); });
}

namespace {
const bool g_registered = [] {
    RegisterAll();
    return true;
}();
}  // namespace

}  // namespace hayfield::templates
