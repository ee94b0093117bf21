// Per-frame cost of the board's grass: the UpdateMesh call every board and piece makes each
// frame (no change: no rebuild), a rebuild, and a mover cutting its lane for one frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/Headless.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "libs/grass/GrassMesh.h"

namespace {

struct World {
    World() : runtime(hfbench::HeadlessOptions()) {
        grass = engine::GameObject::Create("Grass")->AddComponent<grass::GrassMesh>();
        grass->Init();
    }
    engine::Runtime runtime;
    grass::GrassMesh* grass;
};

void BM_UpdateMeshUnchanged(benchmark::State& state) {
    World w;
    for (auto _ : state) w.grass->UpdateMesh();
}
BENCHMARK(BM_UpdateMeshUnchanged);

void BM_UpdateMeshRebuild(benchmark::State& state) {
    World w;
    int i = 0;
    for (auto _ : state) {
        w.grass->SetStackCount(16 + (i++ & 15));
        w.grass->UpdateMesh();
    }
}
BENCHMARK(BM_UpdateMeshRebuild);

void BM_CutOneFrameOfLane(benchmark::State& state) {
    World w;
    float z = -5;
    for (auto _ : state) {
        // 1/60 s at 4 units per second with a 0.6-unit cutter.
        w.grass->CutAlong({0, 0, z}, {0, 0, z + 4.0f / 60.0f}, 0.6f);
        z += 4.0f / 60.0f;
        if (z > 5) {
            z = -5;
            w.grass->ResetCut();
        }
    }
}
BENCHMARK(BM_CutOneFrameOfLane);

}  // namespace
