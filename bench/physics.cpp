// Physics costs on a board-sized scene: the ray search along a row, and one fixed step with
// kinematic movers sweeping their triggers over static trigger pieces.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support/Headless.h"
#include "bench/support/MoverRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Also the z limit where the movers of the step benchmark wrap round, so a change to ROWS alters
// both the board and the length of a sweep.
constexpr int COLS = 40, ROWS = 50;  // 2,000 pieces

// Lays trigger boxes one unit apart. Each is 0.9 wide, so neighbours keep a 0.1 gap and do not
// overlap. Both callers create the runtime first.
void MakeBoard() {
    auto* board = GameObject::Create("board");
    for (int x = 0; x < COLS; ++x)
        for (int z = 0; z < ROWS; ++z) {
            auto* piece = GameObject::Create("piece");
            piece->transform()->SetParent(board->transform(), false);
            piece->transform()->SetLocalPosition({static_cast<float>(x), 0, static_cast<float>(z)});
            auto* c = piece->AddComponent<BoxCollider>();
            c->SetSize({0.9f, 0.2f, 0.9f});
            c->SetIsTrigger(true);
        }
}

void BM_RaycastAllAlongARow(benchmark::State& state) {
    auto rt = hfbench::HeadlessRuntime();
    MakeBoard();
    for (int i = 0; i < 100; ++i) PhysicsWorld::current().Step(0.02f);  // the broadphase settles
    std::vector<RaycastHit> hits;
    // Runs at mid-height along column x = 10. The last piece ends at z = 49.45 and the ray reaches
    // z = 99, so the whole column of 50 lies within its length.
    Ray ray{{10, 0, -1}, {0, 0, 1}};
    for (auto _ : state) {
        Physics::RaycastNonAlloc(ray, hits, 100.0f);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_RaycastAllAlongARow)->Unit(benchmark::kMicrosecond);

void BM_FixedStepKinematicMoversOverPieces(benchmark::State& state) {
    auto rt = hfbench::HeadlessRuntime();
    MakeBoard();
    std::vector<Transform*> movers;
    for (int i = 0; i < 50; ++i) {
        // Movers 40 to 49 reuse columns 0 to 9 but start on another z: mover 0 is at z = 0, mover
        // 40 at z = 5.
        movers.push_back(hfbench::MakeMoverRig({static_cast<float>(i % COLS), 0.3f, static_cast<float>(i % 7)}));
    }
    PhysicsWorld& world = PhysicsWorld::current();
    auto move = [&] {
        for (Transform* t : movers) {
            Vector3 p = t->position();
            // The wrap to -1 puts the solid box's front at -0.6, clear of the first piece, which
            // begins at -0.45. A sweep takes about 510 steps, so wraps also fall inside longer
            // measurements.
            p.z = p.z > ROWS ? -1.0f : p.z + 0.1f;  // ~5 units per second at 0.02 s steps
            t->SetPosition(p);
        }
    };
    for (int i = 0; i < 200; ++i) {  // warm up pools and pair caches
        move();
        world.Step(0.02f);
    }
    long allocs = 0;
    size_t pairs = 0;
    for (auto _ : state) {
        move();
        // The count is taken around Step alone, so allocations made by move() stay out of it,
        // though the time of move() is still measured.
        long before = g_allocs;
        world.Step(0.02f);
        allocs += g_allocs - before;
        pairs += world.triggerPairCount();
    }
    state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["pairs"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FixedStepKinematicMoversOverPieces)->Unit(benchmark::kMicrosecond);

}  // namespace
