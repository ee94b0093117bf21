#include "game/board/level/LevelBuilder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/board/Mover.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/Templates.h"
#include "game/board/level/Meadow.h"
#include "libs/grass/GrassMesh.h"
#include "libs/vcam/VirtualCamera.h"

namespace hayfield {

using engine::Vector3;

const nlohmann::json& LevelMoverDefaults() {
    // Track indices follow assets/Data/CueSheet.json: hit, hit_metal, drive, cut, hay_pop, solve.
    static const nlohmann::json d = {
        {"_moveSpeed", 7.0},        {"_moverScale", 0.5},       {"_toRoadMoveSpeed", 6.0},
        {"_roadMoveSpeed", 6.0},    {"_bezierScale", 0.6},      {"_breathScale", 0.06},
        {"_breathDuration", 0.8},   {"_resetSpeed", 5.0},       {"_autoRevertDuration", 0.7},
        {"_hitForce", 2.5},         {"_hitUpForce", 3.0},       {"_hitRandomRotation", {1.5, 3.0, 1.5}},
        {"_hitSoundIndex", 0},      {"_subHitSoundIndex", 1},   {"_moveSoundIndex", 2},
        {"_cutSoundIndex", 3},      {"_hayStackSoundIndex", 4}, {"_clearSoundIndex", 5},
        {"_cuttingTimeScale", 0.6}, {"_hayStackMergin", 0.2},   {"_hayStackRate", 0.2},
        {"_hayStackScaleDuration", 0.25}, {"_hayStackScaleEase", "OutBack"},
        {"_hayStackPitchBase", 1.0}, {"_hayStackPitchMul", 0.05},
    };
    return d;
}

const nlohmann::json& LevelMoveItDefaults() {
    // The driver walks from beside the mover round to its front, turned half towards the camera.
    static const nlohmann::json d = {
        {"_moveItBoyOffset", {0.1, 0.0, 0.75}}, {"_moveItBoyRotationOffset", {0.0, 25.0, 0.0}},
        {"_moveItBoyDuration", 0.8},            {"_moveItBoyEase", "InOutSine"},
        {"_moveItBoyDelay", 0.6},               {"_angryDelay", 0.3},
        {"_cameraDelay", 1.4},
    };
    return d;
}

namespace {

// `lines` (field name -> line) names the line each setting came from; `line` stands in for the rest.
bool SetFields(engine::Component* c, const nlohmann::json& fields, const std::string& file, int fallbackLine,
               const std::string& what, std::vector<std::string>& errors,
               const nlohmann::json& lines = nlohmann::json::object()) {
    const engine::TypeInfo* info = engine::TypeInfo::Of(c);
    bool ok = true;
    for (auto& [name, value] : fields.items()) {
        const int line = lines.value(name, fallbackLine);
        const engine::FieldInfo* f = info ? info->FindField(name) : nullptr;
        if (!f) {
            errors.push_back(fmt::format("{}:{}: {}: no setting named {}", file, line, what, name));
            ok = false;
            continue;
        }
        std::vector<std::string> fieldErrors;
        engine::ReadContext ctx;
        ctx.file = file;
        ctx.objectPath = what;
        ctx.field = name;
        ctx.errors = &fieldErrors;
        if (!f->read(c, value, ctx) || !fieldErrors.empty()) {
            std::string why = fieldErrors.empty() ? "bad value " + value.dump() : fieldErrors.front();
            errors.push_back(fmt::format("{}:{}: {}: {}: {}", file, line, what, name, why));
            ok = false;
        }
    }
    return ok;
}

constexpr float ROAD_WIDTH = 0.9f;

Vector3 Facing(char f) {
    switch (f) {
        case 'E': return {0, 90, 0};
        case 'S': return {0, 180, 0};
        case 'W': return {0, 270, 0};
        default: return {0, 0, 0};
    }
}

}  // namespace

bool BuildLevel(const LevelData& level, PuzzleBoard* board, std::vector<std::string>& errors) {
    size_t before = errors.size();
    engine::Transform* root = board->transform();
    const float w = static_cast<float>(level.width), d = static_cast<float>(level.depth);

    // Ground: a meadow reaching past a landscape screen's far corners, the board's soil (what shows
    // where grass was cut) and a hedge around. The ground's templates are sized for an empty
    // board and grow with it.
    engine::GameObject* world = templates::NewAt("Ground", root, {}, errors);
    if (!world) return false;
    for (const char* part : {"Meadow", "Soil"})
        if (engine::Transform* t = world->transform()->Find(part)) t->SetLocalScale(t->localScale() + Vector3{w, 0, d});
    if (engine::Transform* meadow = world->transform()->Find("Meadow")) {
        engine::Transform* soil = world->transform()->Find("Soil");
        TileMeadow(*meadow->gameObject(), soil ? soil->gameObject() : nullptr);
    }
    // A hedge around the closed edges, one block per cell, with a gap where a road leaves.
    auto roadLeavesAt = [&](float x, float z) {
        for (const LevelRoad& r : level.roads)
            if (std::fabs(r.points.front().x - x) < 0.75f && std::fabs(r.points.front().z - z) < 0.75f) return true;
        return false;
    };
    auto hedgeRow = [&](char edge) {
        bool open = level.open.find(edge) != std::string::npos;
        bool alongX = edge == 'N' || edge == 'S';
        int n = alongX ? level.width : level.depth;
        for (int i = -1; i <= n; ++i) {
            float cx = alongX ? static_cast<float>(i) : (edge == 'E' ? w : -1.0f);
            float cz = alongX ? (edge == 'N' ? d : -1.0f) : static_cast<float>(i);
            bool corner = i < 0 || i >= n;
            if ((open && !corner) || roadLeavesAt(cx, cz)) continue;
            Vector3 p = level.CellCenter(cx, cz);
            // Pull the hedge in against the board's rim.
            if (alongX) p.z += edge == 'N' ? -0.45f : 0.45f; else p.x += edge == 'E' ? -0.45f : 0.45f;
            // Every other block a shade darker.
            if (!templates::NewAt(i % 2 ? "HedgeAlt" : "Hedge", world->transform(), p, errors)) return false;
        }
        return true;
    };
    for (char e : std::string("NESW"))
        if (!hedgeRow(e)) return false;

    // The board's stubble: short cut grass on the cells without a grass piece (a piece shows its
    // own stubble once cut, so stubble under it would never be seen).
    engine::GameObject* field = templates::NewAt("Stubble", root, {}, errors);
    auto* stubble = field ? field->GetComponent<grass::GrassMesh>() : nullptr;
    auto* bareFilter = field ? field->GetComponent<engine::MeshFilter>() : nullptr;
    if (!stubble || !bareFilter) {
        if (field) errors.push_back("Templates/Stubble.json: the stubble needs a MeshFilter and a GrassMesh");
        return false;
    }
    auto bare = std::make_shared<engine::Mesh>();
    for (int z = 0; z < level.depth; ++z)
        for (int x = 0; x < level.width; ++x) {
            if (level.HasGrass(x, z)) continue;
            Vector3 c = level.CellCenter(static_cast<float>(x), static_cast<float>(z));
            auto first = static_cast<uint32_t>(bare->positions.size());
            for (Vector3 corner : {Vector3{-0.5f, 0, -0.5f}, Vector3{-0.5f, 0, 0.5f}, Vector3{0.5f, 0, 0.5f}, Vector3{0.5f, 0, -0.5f}}) {
                bare->positions.push_back({c.x + corner.x, 0, c.z + corner.z});
                bare->uvs.push_back({corner.x + 0.5f, corner.z + 0.5f});
            }
            bare->indices.insert(bare->indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    bare->normals.assign(bare->positions.size(), Vector3::up());
    bare->RecalculateBounds();
    bareFilter->SetMesh(bare);
    SetFields(stubble, {{"_size", {w, d}}}, level.file, 1, "grass", errors);

    int index = 0;
    for (int z = 0; z < level.depth; ++z)
        for (int x = 0; x < level.width; ++x)
            if (level.HasGrass(x, z) &&
                !templates::NewPiece(root, level.CellCenter(static_cast<float>(x), static_cast<float>(z)), level.pieceWidth, index++, errors))
                return false;

    for (size_t i = 0; i < level.movers.size(); ++i) {
        const LevelMover& lm = level.movers[i];
        engine::GameObject* go = templates::NewMover(root, static_cast<int>(i), errors);
        if (!go) return false;
        go->SetName("Mover" + lm.id);
        go->transform()->SetLocalPosition(level.CellCenter(static_cast<float>(lm.x), static_cast<float>(lm.z)));
        go->transform()->SetLocalEulerAngles(Facing(lm.facing));
        auto* mover = go->GetComponent<Mover>();
        std::string what = "mover " + lm.id;
        SetFields(mover, LevelMoverDefaults(), level.file, lm.line, what, errors);
        if (lm.moveIt) {
            if (!templates::EnableMoveIt(go, errors)) return false;
            SetFields(mover, LevelMoveItDefaults(), level.file, lm.line, what, errors);
        }
        // A bad "movers:" setting is reported once, at its own line, not once per mover.
        std::vector<std::string> shared;
        SetFields(mover, level.moverDefaults, level.file, lm.line, "movers", shared, level.moverDefaultLines);
        if (i == 0) errors.insert(errors.end(), shared.begin(), shared.end());
        SetFields(mover, lm.overrides, level.file, lm.line, what, errors, lm.overrideLines);
    }

    for (const LevelRoad& r : level.roads) {
        std::vector<Vector3> pts;
        for (const Vector3& p : r.points) pts.push_back(root->TransformPoint(level.CellCenter(p.x, p.z)));
        if (!templates::NewRoad(root, pts, ROAD_WIDTH, errors)) return false;
    }

    // Exits: a goal area beyond each open edge, far enough out that a mover is clear of the board.
    for (char e : level.open) {
        Vector3 c, size;
        switch (e) {
            case 'N': c = {0, 0, d * 0.5f + 1.5f}; size = {w + 2, 1, 1}; break;
            case 'S': c = {0, 0, -d * 0.5f - 1.5f}; size = {w + 2, 1, 1}; break;
            case 'E': c = {w * 0.5f + 1.5f, 0, 0}; size = {1, 1, d + 2}; break;
            default: c = {-w * 0.5f - 1.5f, 0, 0}; size = {1, 1, d + 2}; break;
        }
        if (!templates::NewGoal(root, c, size, errors)) return false;
        // A pale lane shows the way out, as long as the board's edge.
        engine::GameObject* lane = templates::NewAt("ExitLane", world->transform(), c * 0.8f, errors);
        if (!lane) return false;
        Vector3 across = lane->transform()->localScale();
        lane->transform()->SetLocalScale((e == 'N' || e == 'S') ? Vector3{w, across.y, across.z} : Vector3{across.x, across.y, d});
    }

    // The board camera looks down at the board's centre from the south, framing it with a margin.
    engine::GameObject* camObj = templates::NewAt("BoardCamera", root, {}, errors);
    auto* cam = camObj ? camObj->GetComponent<vcam::VirtualCamera>() : nullptr;
    if (!cam) {
        if (camObj) errors.push_back("Templates/BoardCamera.json: the board camera needs a VirtualCamera");
        return false;
    }
    cam->SetFieldOfView(level.cameraFov);
    float pitch = level.cameraPitch * engine::Mathf::Deg2Rad;
    float halfFov = level.cameraFov * 0.5f * engine::Mathf::Deg2Rad;
    // Portrait 9:16: the width is the tighter fit; keep both extents inside the view.
    float halfW = (w + 2 * level.cameraMargin) * 0.5f;
    float halfD = (d + 2 * level.cameraMargin) * 0.5f;
    float distW = halfW / (std::tan(halfFov) * 0.5625f);
    float distD = halfD * std::sin(pitch) / std::tan(halfFov) + halfD * std::cos(pitch);
    float dist = std::max(distW, distD);
    Vector3 target{0, 0, -0.4f};
    Vector3 offset{0, std::sin(pitch) * dist, -std::cos(pitch) * dist};
    camObj->transform()->SetLocalPosition(target + offset);
    camObj->transform()->SetLocalEulerAngles({level.cameraPitch, 0, 0});

    board->Assemble(cam, stubble);
    return errors.size() == before;
}

std::vector<Mover*> LevelMovers(PuzzleBoard* board) {
    auto movers = board->gameObject()->GetComponentsInChildren<Mover>(true);
    std::sort(movers.begin(), movers.end(), [](Mover* a, Mover* b) { return a->name() < b->name(); });
    return movers;
}

}  // namespace hayfield
