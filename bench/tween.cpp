// Tween and broker costs: many running tweens per frame (time and heap allocations in steady
// state), allocations per tween start, and a broker publish to 100 receivers.
// The replaced operator new/delete pair below pairs malloc with free; GCC cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support/Headless.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "libs/rx/MessageBroker.h"
#include "libs/tween/Tweens.h"

namespace {

using hfbench::HeadlessOptions;

// Transforms tweening back and forth forever: the steady state of a busy board.
void BM_RunningTweensPerFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Runtime rt(HeadlessOptions());
    for (int i = 0; i < n; ++i) {
        auto* t = engine::GameObject::Create("t")->transform();
        if (i % 2 == 0)
            tween::Move(t, {1, 2, 3}, 1).SetLoops(-1, tween::LoopType::Yoyo).SetEase(tween::Ease::InOutSine);
        else
            tween::ScaleY(t, 0.1f, 1).SetRelative().SetLoops(-1, tween::LoopType::Yoyo);
    }
    rt.StepFrames(2);
    long before = g_allocs;
    long frames = 0;
    for (auto _ : state) {
        rt.Step();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(g_allocs - before) / static_cast<double>(frames);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RunningTweensPerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Starting a short move on a transform, with pool slots already made.
void BM_TweenStart(benchmark::State& state) {
    engine::Runtime rt(HeadlessOptions());
    auto* t = engine::GameObject::Create("t")->transform();
    long before = 0, starts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rt.Step();  // slots of ended tweens come back after an update
        before -= g_allocs;
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i) tween::Move(t, {1, 0, 0}, 0.0001f).SetEase(tween::Ease::Linear);
        state.PauseTiming();
        before += g_allocs;
        starts += 100;
        rt.Step();
        state.ResumeTiming();
    }
    state.counters["allocs/start"] = static_cast<double>(before) / static_cast<double>(starts);
}
BENCHMARK(BM_TweenStart);

struct Ping {
    int value;
};

void BM_BrokerPublishTo100(benchmark::State& state) {
    engine::Runtime rt(HeadlessOptions());
    auto& broker = rx::MessageBroker::Default();
    long sum = 0;
    std::vector<rx::Disposable> subs;
    for (int i = 0; i < 100; ++i) subs.push_back(broker.Receive<Ping>().Subscribe([&sum](const Ping& p) { sum += p.value; }));
    long before = g_allocs;
    for (auto _ : state) broker.Publish(Ping{1});
    state.counters["allocs/publish"] =
        static_cast<double>(g_allocs - before) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BrokerPublishTo100);

}  // namespace

