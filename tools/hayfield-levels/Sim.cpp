#include "Sim.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "game/board/Mover.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/LevelBuilder.h"
#include "game/input/TapDriver.h"

namespace levels {

using namespace hayfield;
using engine::Vector3;

namespace {
constexpr float FRAME = 1.0f / 60.0f;
constexpr int TAP_FRAME_LIMIT = 60 * 40;  // a tap that has not settled in 40 s of game time is stuck
}  // namespace

// The tool's runtime: headless, silent, seeded, fixed frames, settings in memory unless a folder
// is named.
engine::RuntimeOptions Options(const std::string& assets, const std::string& dataDir) {
    engine::RuntimeOptions o = engine::RuntimeOptions::Headless(assets);
    if (!dataDir.empty()) o.dataDir = dataDir;
    o.mute = true;
    o.frameStep = FRAME;
    return o;
}

namespace {

// One board built from a level inside the tool's runtime, with a camera where the board camera
// looks from (portrait, the runtime's screen) whose raycaster takes taps as a player's screen
// does; both destroyed with the object.
struct BuiltBoard {
    PuzzleBoard* board = nullptr;
    std::vector<Mover*> movers;  // by id, including removed ones (inactive)
    engine::Camera* camera = nullptr;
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
    b.camera = TapDriver::AddViewCamera(*b.board);
    return b;
}

void Dispose(engine::Runtime& rt, BuiltBoard& b) {
    if (b.board) engine::Object::Destroy(b.board->gameObject());
    b = {};
    rt.StepFrames(1);
}

enum class Outcome { Solved, Bumped, Lost, Stuck };

// Taps `m` through the event system, as a player would, and steps the runtime until the tap has
// played out: the mover left, or bumped and the board is at rest again.
Outcome TapAndSettle(engine::Runtime& rt, const LevelData& level, BuiltBoard& b, Mover* m, int& frames) {
    const float reach = static_cast<float>(std::max(level.width, level.depth)) + 8.0f;
    TapDriver tap;
    frames = 0;
    if (!tap.Press(*m, *b.camera)) return Outcome::Lost;
    bool wasHit = false;
    for (; frames < TAP_FRAME_LIMIT; ++frames) {
        rt.StepFrames(1);
        tap.Step();
        if (tap.failed()) return Outcome::Lost;  // the press went to something else
        if (m->IsSolved().Value()) return Outcome::Solved;
        if (m->isHit()) wasHit = true;
        if (wasHit && b.board->AtRest()) return Outcome::Bumped;
        Vector3 p = m->transform()->position();
        Vector3 flat{p.x, 0, p.z};
        if (flat.magnitude() > reach) return Outcome::Lost;
        if (!tap.busy() && !wasHit && !m->isMoving()) return Outcome::Lost;  // stopped short of any goal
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
    int frames = 0;
    Outcome o = TapAndSettle(rt, level, b, b.movers[index], frames);
    tally.simulations += 1;
    tally.frames += frames;
    Dispose(rt, b);
    return o;
}

// Plays `order` on one board, each tap once the board is at rest; true when the clear came.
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
        for (int wait = 0; !b.board->AtRest() && wait < TAP_FRAME_LIMIT; ++wait) rt.StepFrames(1);
        int frames = 0;
        if (TapAndSettle(rt, level, b, m, frames) != Outcome::Solved) { all = false; break; }
        tally.frames += frames;
    }
    for (Mover* m : b.movers)
        if (!m->IsSolved().Value()) all = false;
    Dispose(rt, b);
    return all;
}

}  // namespace

Report Check(engine::Runtime& rt, const std::string& file) {
    Report r{file, {}, {}, {}};
    auto level = LoadLevelFile(file, r.errors);
    if (!level) return r;
    return CheckLevel(rt, *level, file);
}

Report CheckLevel(engine::Runtime& rt, const LevelData& level, const std::string& file) {
    Report r{file, {}, {}, {}};
    BuiltBoard b = Build(level, {}, r.errors);
    if (!b.board) return r;
    for (const std::string& miss : b.board->MissingParts())
        r.errors.push_back(fmt::format("{}:1: board: missing {}", file, miss));
    rt.StepFrames(2);
    const float sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
    for (size_t i = 0; i < b.movers.size(); ++i) {
        Mover* m = b.movers[i];
        const LevelMover& lm = level.movers[i];
        for (const std::string& miss : m->MissingParts())
            r.errors.push_back(fmt::format("{}:{}: mover {}: template part {} missing", file, lm.line, lm.id, miss));
        Vector3 s = TapDriver::ScreenPoint(*m, *b.camera);
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > sw || s.y > sh) {
            r.errors.push_back(fmt::format("{}:{}: mover {}: off screen ({:.0f}, {:.0f}) on a {}x{} screen", file, lm.line,
                                           lm.id, s.x, s.y, sw, sh));
            continue;
        }
        // What a press there reaches: the front-most hit of the event system's raycast.
        std::vector<engine::RaycastResult> hits = engine::EventSystem::current().RaycastAll({s.x, s.y});
        engine::GameObject* top = hits.empty() ? nullptr : hits.front().gameObject;
        Mover* tapped = nullptr;
        for (engine::Transform* t = top ? top->transform() : nullptr; t && !tapped; t = t->parent())
            if (auto* mm = t->gameObject()->GetComponent<Mover>()) tapped = mm;
        if (tapped != m)
            r.errors.push_back(fmt::format("{}:{}: mover {}: a tap at its screen position reaches {}", file, lm.line, lm.id,
                                           top ? top->name() : std::string("nothing")));
    }
    r.extra["movers"] = b.movers.size();
    r.extra["size"] = {level.width, level.depth};
    Dispose(rt, b);
    return r;
}

Solution SolveLevel(engine::Runtime& rt, const LevelData& level) {
    Solution s;
    auto t0 = std::chrono::steady_clock::now();
    const size_t n = level.movers.size();
    // Every tap clears at most one mover, so no order is shorter than n taps. A mover that leaves
    // from a state still leaves once more movers have gone (leaving only frees lanes), so taking
    // every mover that leaves, round by round, reaches an n-tap order whenever one exists.
    std::set<std::string> removed;
    Tally tally;
    while (removed.size() < n) {
        std::vector<std::string> leaving;
        for (size_t i = 0; i < n; ++i) {
            const std::string& id = level.movers[i].id;
            if (removed.count(id)) continue;
            Outcome o = TryTap(rt, level, removed, i, tally);
            if (o == Outcome::Solved) leaving.push_back(id);
            else if (o == Outcome::Lost && std::find(s.lost.begin(), s.lost.end(), id) == s.lost.end()) s.lost.push_back(id);
            else if (o == Outcome::Stuck) s.notes.push_back(fmt::format("mover {} did not settle after a tap", id));
        }
        if (leaving.empty()) break;
        for (auto& id : leaving) {
            removed.insert(id);
            s.order.push_back(id);
        }
        s.waves.push_back(leaving);
    }
    s.solvable = removed.size() == n;
    s.verified = s.solvable && Replay(rt, level, s.order, tally);
    for (auto& m : level.movers)
        if (!removed.count(m.id)) s.stuck.push_back(m.id);
    s.simulations = tally.simulations;
    s.gameSeconds = static_cast<double>(tally.frames) * FRAME;
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return s;
}

Report Solve(engine::Runtime& rt, const std::string& file) {
    Report r{file, {}, {}, {}};
    auto level = LoadLevelFile(file, r.errors);
    if (!level) return r;
    Solution s = SolveLevel(rt, *level);
    r.notes = s.notes;
    r.extra["solvable"] = s.solvable;
    r.extra["taps"] = s.solvable ? static_cast<int>(s.order.size()) : 0;
    r.extra["solution"] = s.solvable ? s.order : std::vector<std::string>{};
    r.extra["bound"] = level->movers.size();
    r.extra["verified"] = s.verified;
    r.extra["simulations"] = s.simulations;
    r.extra["gameSeconds"] = s.gameSeconds;
    r.extra["seconds"] = s.seconds;
    r.extra["stuck"] = s.stuck;
    r.extra["lostWhenTapped"] = s.lost;
    if (s.solvable && !s.verified)
        r.errors.push_back(fmt::format("{}: the order found does not clear the board when played in one go", file));
    return r;
}

}  // namespace levels
