// Cost of one Project call on a winding road (every road drive projects once, the follower once
// per start), by number of control points and samples per segment.
#include <benchmark/benchmark.h>

#include <cmath>

#include "libs/spline/Spline.h"

namespace {

spline::Spline Road(int points, int rate) {
    std::vector<spline::SplinePoint> p;
    for (int i = 0; i < points; ++i) {
        float t = static_cast<float>(i);
        p.push_back({{std::sin(t * 0.4f) * 6.0f, 0, t * 2.0f}});
    }
    spline::Spline s(p);
    s.SetSampleRate(rate);
    s.Rebuild();
    return s;
}

void BM_Project(benchmark::State& state) {
    spline::Spline s = Road(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int i = 0;
    for (auto _ : state) {
        engine::Vector3 p{std::cos(i * 0.7f) * 8.0f, 0.5f, std::fmod(i * 13.37f, 100.0f)};
        benchmark::DoNotOptimize(s.Project(p));
        ++i;
    }
    state.counters["samples"] = static_cast<double>(s.samples().size());
}
// 50 points x 10 per segment is the usual road; 20 x ~10.5 gives the 200-sample road.
BENCHMARK(BM_Project)->Args({50, 10})->Args({20, 10})->Args({50, 4});

void BM_Rebuild(benchmark::State& state) {
    spline::Spline s = Road(50, 10);
    for (auto _ : state) {
        s.Rebuild();
        benchmark::DoNotOptimize(s.samples().data());
    }
}
BENCHMARK(BM_Rebuild);

}  // namespace
