// hayfield-levels: checks level files and solves them with the game's own headless simulation.
//
//   hayfield-levels check FILE...      format and data errors, every mover reachable by a tap
//   hayfield-levels solve FILE...      the shortest tap order that clears the board
//   --json                             one JSON object per file on stdout instead of text
//   --assets DIR                       asset folder (default: found from the program's place)
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsRaycaster.h"
#include "engine/render/Camera.h"
#include "game/board/Mover.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelBuilder.h"
#include "libs/vcam/VirtualCamera.h"

using namespace hayfield;
using engine::Vector3;

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int TAP_FRAME_LIMIT = 60 * 40;  // a tap that has not settled in 40 s of game time is stuck

engine::RuntimeOptions Options(const std::string& assets) {
    engine::RuntimeOptions o;
    o.headless = true;
    o.render = false;
    o.assetRoot = assets;
    o.dataDir = ":memory:";
    o.seed = 12345;
    o.seedGiven = true;
    o.mute = true;
    o.frameStep = FRAME;
    return o;
}

// One board built from a level inside the tool's runtime; destroyed with the object.
struct BuiltBoard {
    PuzzleBoard* board = nullptr;
    std::vector<Mover*> movers;  // by id, including removed ones (inactive)
};

BuiltBoard Build(const LevelData& level, const std::set<std::string>& removed, std::vector<std::string>& errors) {
    BuiltBoard b;
    engine::GameObject* go = engine::GameObject::Create("Board");
    b.board = go->AddComponent<PuzzleBoard>();
    bool ok;
    {
        engine::GameObject::Batch batch;
        ok = BuildLevel(level, b.board, errors);
    }
    if (!ok) {
        engine::Object::Destroy(go);
        b.board = nullptr;
        return b;
    }
    b.movers = LevelMovers(b.board);
    for (size_t i = 0; i < b.movers.size() && i < level.movers.size(); ++i)
        if (removed.count(level.movers[i].id)) b.movers[i]->gameObject()->SetActive(false);
    b.board->Init();
    return b;
}

void Dispose(engine::Runtime& rt, BuiltBoard& b) {
    if (b.board) engine::Object::Destroy(b.board->gameObject());
    b = {};
    rt.StepFrames(1);
}

enum class Outcome { Solved, Bumped, Lost, Stuck };

// Steps the runtime after a tap on `m` until the tap has played out.
Outcome Settle(engine::Runtime& rt, const LevelData& level, Mover* m, int& frames) {
    const float reach = static_cast<float>(std::max(level.width, level.depth)) + 8.0f;
    bool wasHit = false;
    for (frames = 0; frames < TAP_FRAME_LIMIT; ++frames) {
        rt.StepFrames(1);
        if (m->IsSolved().Value()) return Outcome::Solved;
        if (m->isHit()) wasHit = true;
        Vector3 p = m->transform()->position();
        if (wasHit && !m->isHit() && !m->isMoving() && Vector3::Distance(p, m->defaultPosition()) < 0.05f)
            return Outcome::Bumped;
        Vector3 flat{p.x, 0, p.z};
        if (flat.magnitude() > reach) return Outcome::Lost;
        if (!wasHit && !m->isMoving() && frames > 2) return Outcome::Lost;  // stopped short of any goal
    }
    return Outcome::Stuck;
}

struct Tally {
    int simulations = 0;
    long frames = 0;
};

// Taps `id` on a fresh board where the movers in `removed` have already left.
Outcome TryTap(engine::Runtime& rt, const LevelData& level, const std::set<std::string>& removed, size_t index,
               Tally& tally) {
    std::vector<std::string> errors;
    BuiltBoard b = Build(level, removed, errors);
    if (!b.board) return Outcome::Stuck;
    rt.StepFrames(2);  // let the board's first frames run as in the game
    Mover* m = b.movers[index];
    m->Move();
    int frames = 0;
    Outcome o = Settle(rt, level, m, frames);
    tally.simulations += 1;
    tally.frames += frames;
    Dispose(rt, b);
    return o;
}

// Plays `order` on one board, each tap after the board is still; true when the clear came.
bool Replay(engine::Runtime& rt, const LevelData& level, const std::vector<std::string>& order, Tally& tally) {
    std::vector<std::string> errors;
    BuiltBoard b = Build(level, {}, errors);
    if (!b.board) return false;
    rt.StepFrames(2);
    bool all = true;
    for (const std::string& id : order) {
        auto it = std::find_if(level.movers.begin(), level.movers.end(), [&](const LevelMover& lm) { return lm.id == id; });
        if (it == level.movers.end()) { all = false; break; }
        Mover* m = b.movers[static_cast<size_t>(it - level.movers.begin())];
        m->Move();
        int frames = 0;
        if (Settle(rt, level, m, frames) != Outcome::Solved) { all = false; break; }
        tally.frames += frames;
    }
    for (Mover* m : b.movers)
        if (!m->IsSolved().Value()) all = false;
    Dispose(rt, b);
    return all;
}

struct Report {
    std::string file;
    std::vector<std::string> errors;
    std::vector<std::string> notes;
    nlohmann::json extra = nlohmann::json::object();
};

// Where the board camera shows `world`, for a portrait screen of the runtime's size.
engine::Camera* BoardViewCamera(PuzzleBoard* board) {
    static engine::Ref<engine::Camera> cam;
    if (!cam) {
        engine::GameObject* go = engine::GameObject::Create("CheckCamera");
        cam = engine::Ref<engine::Camera>(go->AddComponent<engine::Camera>());
        go->AddComponent<engine::PhysicsRaycaster>();
    }
    vcam::VirtualCamera* v = board->boardCamera();
    cam->transform()->SetPositionAndRotation(v->transform()->position(), v->transform()->rotation());
    cam->SetFieldOfView(v->fieldOfView());
    return cam.get();
}

Report Check(engine::Runtime& rt, const std::string& file) {
    Report r{file, {}, {}, {}};
    auto level = LoadLevelFile(file, r.errors);
    if (!level) return r;
    BuiltBoard b = Build(*level, {}, r.errors);
    if (!b.board) return r;
    for (const std::string& miss : b.board->MissingParts())
        r.errors.push_back(fmt::format("{}:1: board: missing {}", file, miss));
    rt.StepFrames(2);
    engine::Camera* cam = BoardViewCamera(b.board);
    auto* caster = cam->GetComponent<engine::PhysicsRaycaster>();
    const float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
    for (size_t i = 0; i < b.movers.size(); ++i) {
        Mover* m = b.movers[i];
        const LevelMover& lm = level->movers[i];
        for (const std::string& miss : m->MissingParts())
            r.errors.push_back(fmt::format("{}:{}: mover {}: template part {} missing", file, lm.line, lm.id, miss));
        // A player taps the body, not the pivot on the ground.
        Vector3 aim = m->transform()->position();
        if (auto* box = m->GetComponent<engine::BoxCollider>()) aim = m->transform()->TransformPoint(box->center());
        Vector3 s = cam->WorldToScreenPoint(aim);
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > sw || s.y > sh) {
            r.errors.push_back(fmt::format("{}:{}: mover {}: off screen ({:.0f}, {:.0f}) on a {}x{} screen", file, lm.line,
                                           lm.id, s.x, s.y, sw, sh));
            continue;
        }
        std::vector<engine::RaycastResult> hits;
        caster->Raycast({s.x, s.y}, hits);
        std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
        engine::GameObject* top = hits.empty() ? nullptr : hits.front().gameObject;
        Mover* tapped = nullptr;
        for (engine::Transform* t = top ? top->transform() : nullptr; t && !tapped; t = t->parent())
            if (auto* mm = t->gameObject()->GetComponent<Mover>()) tapped = mm;
        if (tapped != m)
            r.errors.push_back(fmt::format("{}:{}: mover {}: a tap at its screen position reaches {}", file, lm.line, lm.id,
                                           top ? top->name() : std::string("nothing")));
    }
    r.extra["movers"] = b.movers.size();
    r.extra["size"] = {level->width, level->depth};
    Dispose(rt, b);
    return r;
}

Report Solve(engine::Runtime& rt, const std::string& file) {
    Report r{file, {}, {}, {}};
    auto t0 = std::chrono::steady_clock::now();
    auto level = LoadLevelFile(file, r.errors);
    if (!level) return r;
    const size_t n = level->movers.size();
    // Every tap clears at most one mover, so no order is shorter than n taps. A mover that leaves
    // from a state still leaves once more movers have gone (leaving only frees lanes), so taking
    // every mover that leaves, round by round, reaches an n-tap order whenever one exists.
    std::set<std::string> removed;
    std::vector<std::string> order;
    Tally tally;
    std::vector<std::string> lost;
    while (removed.size() < n) {
        std::vector<std::string> leaving;
        for (size_t i = 0; i < n; ++i) {
            const std::string& id = level->movers[i].id;
            if (removed.count(id)) continue;
            Outcome o = TryTap(rt, *level, removed, i, tally);
            if (o == Outcome::Solved) leaving.push_back(id);
            else if (o == Outcome::Lost && std::find(lost.begin(), lost.end(), id) == lost.end()) lost.push_back(id);
            else if (o == Outcome::Stuck) r.notes.push_back(fmt::format("mover {} did not settle after a tap", id));
        }
        if (leaving.empty()) break;
        for (auto& id : leaving) {
            removed.insert(id);
            order.push_back(id);
        }
    }
    bool solved = removed.size() == n;
    bool verified = solved && Replay(rt, *level, order, tally);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.extra["solvable"] = solved;
    r.extra["taps"] = solved ? static_cast<int>(order.size()) : 0;
    r.extra["solution"] = solved ? order : std::vector<std::string>{};
    r.extra["bound"] = n;
    r.extra["verified"] = verified;
    r.extra["simulations"] = tally.simulations;
    r.extra["gameSeconds"] = static_cast<double>(tally.frames) * FRAME;
    r.extra["seconds"] = secs;
    std::vector<std::string> left;
    for (auto& m : level->movers)
        if (!removed.count(m.id)) left.push_back(m.id);
    r.extra["stuck"] = left;
    r.extra["lostWhenTapped"] = lost;
    if (solved && !verified) r.errors.push_back(fmt::format("{}: the order found does not clear the board when played in one go", file));
    return r;
}

std::string Join(const std::vector<std::string>& v, const char* sep) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? sep : "") + v[i];
    return s;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: hayfield-levels [--json] [--assets DIR] check FILE...\n"
                 "       hayfield-levels [--json] [--assets DIR] solve FILE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool json = false;
    std::string assets, command;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--json") json = true;
        else if (a == "--assets" && i + 1 < argc) assets = argv[++i];
        else if (a == "--help" || a == "-h") return Usage(), 0;
        else if (command.empty() && (a == "check" || a == "solve")) command = a;
        else if (!a.empty() && a[0] == '-') return Usage();
        else files.push_back(a);
    }
    if (command.empty() || files.empty()) return Usage();
    if (assets.empty()) assets = engine::Resources::FindAssetRoot(argv[0]);
    if (assets.empty()) assets = "assets";

    engine::Runtime rt(Options(assets));
    // Keep the board's own log lines out of the report; errors come back as data.
    int failed = 0;
    for (const std::string& file : files) {
        Report r = command == "check" ? Check(rt, file) : Solve(rt, file);
        bool ok = r.errors.empty() && (command == "check" || r.extra.value("solvable", false));
        if (!ok) ++failed;
        if (json) {
            nlohmann::json j = r.extra;
            j["file"] = file;
            j["command"] = command;
            j["ok"] = ok;
            j["errors"] = r.errors;
            if (!r.notes.empty()) j["notes"] = r.notes;
            std::printf("%s\n", j.dump().c_str());
            continue;
        }
        for (const auto& e : r.errors) std::printf("%s\n", e.c_str());
        for (const auto& e : r.notes) std::printf("%s: note: %s\n", file.c_str(), e.c_str());
        if (command == "check") {
            if (r.errors.empty()) std::printf("%s: ok (%d movers)\n", file.c_str(), r.extra.value("movers", 0));
        } else if (r.extra.value("solvable", false)) {
            std::printf("%s: solution: %s (%d taps) in %.2f s\n", file.c_str(),
                        Join(r.extra["solution"].get<std::vector<std::string>>(), " ").c_str(), r.extra.value("taps", 0),
                        r.extra.value("seconds", 0.0));
        } else if (r.extra.contains("bound")) {
            std::printf("%s: no solution within %d taps (never leave: %s) in %.2f s\n", file.c_str(),
                        r.extra.value("bound", 0), Join(r.extra["stuck"].get<std::vector<std::string>>(), " ").c_str(),
                        r.extra.value("seconds", 0.0));
        }
    }
    return failed ? 1 : 0;
}
