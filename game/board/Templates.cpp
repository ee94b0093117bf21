/*
 * Builds board objects from named templates, then fits them to the caller's positions, sizes and
 * colours. The builders instantiate through Make, and a failure comes back as null or false with a
 * message added to errors. NewRoad does the most: it feeds points to a spline, builds ribbon
 * meshes from its samples and places the guide and goal at its ends. EnableMoveIt extends a mover
 * that already exists.
 */
#include "game/board/Templates.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/board/Mover.h"
#include "MoverPaint.h"
#include "game/board/ObjectTemplate.h"
#include "game/board/Piece.h"
#include "game/board/Road.h"
#include "libs/spline/SplineComputer.h"
#include "libs/vcam/VirtualCamera.h"

namespace hayfield::templates {

using engine::Vector3;

namespace {

engine::GameObject* Make(const char* name, engine::Transform* parent, std::vector<std::string>& errors) {
    engine::GameObject* go = ObjectTemplate(name).Instantiate(parent);
    if (!go) errors.push_back(fmt::format("{}.json: the template is missing or was refused", ObjectTemplate::PathOf(name)));
    return go;
}

// The road's surface: a flat band `width` wide along the spline's samples, just above the ground.
std::shared_ptr<engine::Mesh> RibbonMesh(const spline::SplineComputer& s, float width) {
    auto mesh = std::make_shared<engine::Mesh>();
    const auto& samples = s.samples();
    float along = 0;
    // Sample i adds two vertices, the left edge at index 2i and the right at 2i + 1.
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto& smp = samples[i];
        // The texture's v coordinate is the distance travelled, not a 0 to 1 fraction: samples 3
        // and then 2 units apart get 0, 3 and 5.
        if (i > 0) along += engine::Vector3::Distance(samples[i - 1].position, smp.position);
        Vector3 right = smp.right().normalized() * (width * 0.5f);
        Vector3 p = smp.position + Vector3{0, 0.015f, 0};
        mesh->positions.push_back(p - right);
        mesh->positions.push_back(p + right);
        mesh->normals.push_back(Vector3::up());
        mesh->normals.push_back(Vector3::up());
        mesh->uvs.push_back({0, along});
        mesh->uvs.push_back({1, along});
        // Joins this pair to the one before, so the first sample adds no triangles. For i = 1, b
        // is 2 and the triangles are 0, 2, 1 and 1, 2, 3, both wound the same way.
        if (i > 0) {
            auto b = static_cast<uint32_t>(i * 2);
            mesh->indices.insert(mesh->indices.end(), {b - 2, b, b - 1, b - 1, b, b + 1});
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

// The centre line is this fraction of the road's width.
constexpr float CENTRE_LINE = 0.12f;

}  // namespace

// The offset is added to the position stored in the template: a template at height 0.5 with offset
// (2, 0, 0) ends at (2, 0.5, 0). NewGoal and NewPiece replace the stored position instead.
engine::GameObject* NewAt(const char* name, engine::Transform* parent, Vector3 offset, std::vector<std::string>& errors) {
    engine::GameObject* go = Make(name, parent, errors);
    if (go) go->transform()->SetLocalPosition(go->transform()->localPosition() + offset);
    return go;
}

engine::GameObject* NewMover(engine::Transform* parent, int index, std::vector<std::string>& errors) {
    // The palette comes first, so when it is missing no mover is created.
    auto paint = MoverPaint::Load();
    if (!paint) {
        errors.push_back(fmt::format("{}.json: the movers' colours are missing or were refused", MoverPaint::PATH));
        return nullptr;
    }
    engine::GameObject* mover = Make("Mover", parent, errors);
    if (mover && !paint->Apply(mover, index, errors)) return nullptr;
    return mover;
}

// moverObject must not be null. The parts are checked and the camera is made before anything is
// switched on, so on false the driver has not been activated here.
bool EnableMoveIt(engine::GameObject* moverObject, std::vector<std::string>& errors) {
    auto* mover = moverObject->GetComponent<Mover>();
    engine::Transform* boy = moverObject->transform()->Find("MoveItBoy");
    if (!mover || !boy) {
        errors.push_back(fmt::format("{}.json: a mover that lets its driver step out needs a Mover and a MoveItBoy",
                                     ObjectTemplate::PathOf("Mover")));
        return false;
    }
    engine::GameObject* camObj = Make("MoveItCamera", moverObject->transform(), errors);
    if (!camObj) return false;
    boy->gameObject()->SetActive(true);
    mover->SetMoveItCamera(camObj->GetComponent<vcam::VirtualCamera>());
    return true;
}

engine::GameObject* NewGoal(engine::Transform* parent, Vector3 center, Vector3 size, std::vector<std::string>& errors) {
    engine::GameObject* goal = Make("Goal", parent, errors);
    if (!goal) return nullptr;
    goal->transform()->SetLocalPosition(center);
    if (auto* box = goal->GetComponent<engine::BoxCollider>()) {
        box->SetSize(size);
        // Lifts the box by half its height, so `center` is the middle of the goal's floor: a
        // size.y of 4 puts the box's centre at 2 and spans 0 to 4.
        box->SetCenter({0, size.y * 0.5f, 0});
    }
    return goal;
}

// Points run from the board outwards: the first places the guide, the last the goal. That goal is
// a child of the road template, not one made by NewGoal. The parts are checked together before the
// spline is touched, so the later steps can use them without tests.
Road* NewRoad(engine::Transform* parent, const std::vector<Vector3>& points, float width, std::vector<std::string>& errors) {
    engine::GameObject* roadObj = Make("Road", parent, errors);
    if (!roadObj) return nullptr;
    auto* spline = roadObj->GetComponent<spline::SplineComputer>();
    auto* road = roadObj->GetComponent<Road>();
    engine::Transform* surface = roadObj->transform()->Find("Surface");
    engine::Transform* centre = roadObj->transform()->Find("Centre");
    engine::Transform* guide = roadObj->transform()->Find("RoadGuide");
    engine::Transform* goal = roadObj->transform()->Find("Goal");
    if (!spline || !road || !surface || !centre || !guide || !goal) {
        errors.push_back(fmt::format("{}.json: a road needs a SplineComputer, a Road, Surface, Centre, RoadGuide and Goal",
                                     ObjectTemplate::PathOf("Road")));
        return nullptr;
    }
    std::vector<spline::SplinePoint> sp;
    for (const Vector3& p : points) sp.push_back({p, Vector3::up()});
    spline->SetPoints(sp);
    // Has to come before the meshes and the Evaluate calls below, which read the spline built from
    // the new points.
    spline->RebuildImmediate();
    if (auto* f = surface->gameObject()->GetComponent<engine::MeshFilter>()) f->SetMesh(RibbonMesh(*spline, width));
    if (auto* f = centre->gameObject()->GetComponent<engine::MeshFilter>()) f->SetMesh(RibbonMesh(*spline, width * CENTRE_LINE));

    // The guide sits across the road where it leaves the board; a ray that meets it takes the road.
    spline::SplineSample start = spline->Evaluate(0.0);
    guide->SetLocalPosition(start.position);
    guide->SetRotation(start.rotation);
    if (auto* box = guide->gameObject()->GetComponent<engine::BoxCollider>()) {
        Vector3 size = box->size();
        // Only the box's width follows the road; height and depth stay as the template has them.
        box->SetSize({width, size.y, size.z});
    }
    spline::SplineSample end = spline->Evaluate(1.0);
    goal->SetLocalPosition(end.position);
    goal->SetRotation(end.rotation);
    return road;
}

// The index serves only for the name, such as "Piece3". `at` replaces the template's local
// position, and the width goes to the Piece component when there is one.
engine::GameObject* NewPiece(engine::Transform* parent, Vector3 at, float width, int index, std::vector<std::string>& errors) {
    engine::GameObject* go = Make("GrassPiece", parent, errors);
    if (!go) return nullptr;
    go->SetName(fmt::format("Piece{}", index));
    go->transform()->SetLocalPosition(at);
    if (auto* piece = go->GetComponent<Piece>()) piece->SetWidth(width);
    return go;
}

}  // namespace hayfield::templates
