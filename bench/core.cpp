// Engine core: scene loading, the per-frame component loop, heap allocations per frame.
// The replaced operator new/delete pair below pairs malloc with free; GCC cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "bench/support/Headless.h"
#include "engine/core/BlockTimers.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/serialize/TypeRegistry.h"



namespace {

// The component every object in the generated scene carries. It has no Update, so it serves only
// to give the loader a number, a vector and a reference to another object's component to fill in.
class BenchSpinner : public engine::Component {
public:
    // These names are the keys WriteBigScene puts under "fields"; rename one here and it must
    // change there too.
    static void Reflect(engine::TypeBuilder<BenchSpinner>& b) {
        b.Field("_speed", &BenchSpinner::_speed).Field("_axis", &BenchSpinner::_axis).Field("_next", &BenchSpinner::_next);
    }
    float _speed = 1;
    engine::Vector3 _axis;
    engine::Ref<BenchSpinner> _next;
};
HF_REGISTER_COMPONENT(BenchSpinner)

class EmptyUpdate : public engine::Component {
public:
    // The body stays empty so that a timed frame holds the cost of reaching each component and
    // none of its work.
    void Update() override {}
};

engine::RuntimeOptions Options(const std::string& assets) {
    engine::RuntimeOptions o = hfbench::HeadlessOptions();
    o.assetRoot = assets;
    return o;
}

// 1,000 roots of 5 objects each (a root and four children), every object with a component whose
// reference names the next object.
std::string WriteBigScene() {
    // A random suffix keeps two runs on one machine from writing to, or deleting, the same folder.
    std::random_device rd;
    auto root = std::filesystem::temp_directory_path() / ("hf-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(root / "Scenes");
    // The stream is closed by its destructor on return, so the file is complete before a caller
    // loads it.
    std::ofstream f(root / "Scenes" / "Big.json");
    f << "{\"objects\": [\n";
    int id = 0;
    for (int r = 0; r < 1000; ++r) {
        // Returns an object's members without the enclosing braces, so a root can still add
        // "children" before it is closed. References form one ring through the scene: 0 names 1,
        // and 4999 names (4999 + 1) % 5000 = 0.
        auto node = [&](int self) {
            return "\"id\": " + std::to_string(self) + ", \"name\": \"O" + std::to_string(self) +
                   "\", \"transform\": {\"position\": [1, 2, 3], \"rotation\": [0, 45, 0]}, \"components\": [{\"type\": "
                   "\"BenchSpinner\", \"fields\": {\"_speed\": 2.5, \"_axis\": [0, 1, 0], \"_next\": " +
                   std::to_string((self + 1) % 5000) + "}}]";
        };
        // Ids run in file order: root r takes 5r and its children 5r + 1 to 5r + 4, so the last
        // root is 4995 and the last child 4999. The 5000 in node must follow if either loop count
        // changes.
        f << (r ? ",\n" : "") << "{" << node(id++) << ", \"children\": [";
        for (int c = 0; c < 4; ++c) f << (c ? ", " : "") << "{" << node(id++) << "}";
        f << "]}";
    }
    f << "\n]}\n";
    return root.string();
}

void BM_LoadScene5000Objects(benchmark::State& state) {
    std::string assets = WriteBigScene();
    {
        // The inner block ends the runtime's life before the folder it uses as asset root is
        // removed.
        engine::Runtime rt(Options(assets));
        for (auto _ : state) {
            if (!engine::SceneManager::LoadSceneImmediate("Big")) state.SkipWithError("scene refused");
            benchmark::DoNotOptimize(engine::SceneManager::activeScene()->objectCount());
        }
        state.counters["objects"] = engine::SceneManager::activeScene()->objectCount();
    }
    std::filesystem::remove_all(assets);
}
BENCHMARK(BM_LoadScene5000Objects)->Unit(benchmark::kMillisecond);

// Spreads the components ten to an object, so 10000 gives 1000 objects; a count that is not a
// multiple of ten is rounded down. Callers construct the Runtime first.
void BuildSteadyScene(int components) {
    for (int i = 0; i < components / 10; ++i) {
        engine::GameObject* go = engine::GameObject::Create("Obj");
        for (int k = 0; k < 10; ++k) go->AddComponent<EmptyUpdate>();
    }
}

void BM_Frame10000EmptyUpdates(benchmark::State& state) {
    engine::Runtime rt(Options("assets"));
    BuildSteadyScene(10000);
    rt.Step();  // Start for everything
    for (auto _ : state) rt.Step();
    state.counters["components"] = static_cast<double>(rt.componentCount());
}
BENCHMARK(BM_Frame10000EmptyUpdates)->Unit(benchmark::kMicrosecond);

void BM_AllocationsPerSteadyFrame(benchmark::State& state) {
    engine::Runtime rt(Options("assets"));
    BuildSteadyScene(1000);
    // Start calls and first-frame growth happen here, ahead of the counter reading, so only
    // settled frames are counted.
    rt.StepFrames(3);
    long frames = 0;
    long before = g_allocs;
    for (auto _ : state) {
        rt.Step();
        ++frames;
    }
    long allocations = g_allocs - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_AllocationsPerSteadyFrame)->Unit(benchmark::kMicrosecond);

// The same with one frame hook whose captures outgrow std::function's inline buffer, as a
// module's hook may.
void BM_AllocationsPerFrameWithAWideHook(benchmark::State& state) {
    engine::Runtime rt(Options("assets"));
    BuildSteadyScene(1000);
    double a = 1, b = 2, c = 3, d = 4;
    // Four captured doubles take 32 bytes. Storing the hook may allocate once, before counting
    // starts; a figure above BM_AllocationsPerSteadyFrame's therefore points to work repeated each
    // frame, such as copying the hook.
    rt.AddHook(engine::FramePhase::AfterUpdate, [a, b, c, d] { benchmark::DoNotOptimize(a + b + c + d); });
    rt.StepFrames(3);
    long frames = 0;
    long before = g_allocs;
    for (auto _ : state) {
        rt.Step();
        ++frames;
    }
    long allocations = g_allocs - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_AllocationsPerFrameWithAWideHook)->Unit(benchmark::kMicrosecond);

}  // namespace

// What the block timers cost: one scope, on and off, and an empty frame of a runtime in and out
// of developer mode (seven phase scopes per frame).
static void BM_BlockTimerScope(benchmark::State& state) {
    engine::BlockTimers timers;
    timers.SetEnabled(state.range(0) != 0);
    // The name is turned into an id once, outside the loop, so the figure covers the scope alone.
    int id = timers.Id("block");
    for (auto _ : state) {
        // The scope closes at the end of each iteration, so one iteration times both its opening
        // and its closing.
        engine::BlockTimers::Scope s(timers, id);
        benchmark::ClobberMemory();
    }
    timers.EndFrame();
}
BENCHMARK(BM_BlockTimerScope)->Arg(0)->Arg(1);

static void BM_EmptyFrameBlockTimers(benchmark::State& state) {
    auto o = hfbench::HeadlessOptions();
    o.developerMode = state.range(0) != 0;
    engine::Runtime rt(o);
    // Settles the runtime before the counter is read, as in the benchmarks above; no objects are
    // created here, which leaves the frame's fixed cost.
    rt.StepFrames(5);
    long before = g_allocs;
    for (auto _ : state) rt.Step();
    state.counters["allocs/frame"] = static_cast<double>(g_allocs - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EmptyFrameBlockTimers)->Arg(0)->Arg(1);
