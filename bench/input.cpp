// Input scripts: the cost of a frame while a long script plays (it should not grow with length).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/Headless.h"
#include "engine/input/InputScript.h"

namespace {

// One pointer move per frame for `n` frames.
std::string Script(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + std::string("{\"frame\":") + std::to_string(i + 1) + ",\"type\":\"move\",\"x\":10,\"y\":20}";
    return s + "]";
}

void BM_FrameWithScriptOfLength(benchmark::State& state) {
    auto rt = hfbench::HeadlessRuntime();
    std::string error;
    auto script = engine::InputScript::Parse(Script(static_cast<int>(state.range(0))), "bench", error);
    if (!script) {
        state.SkipWithError(error.c_str());
        return;
    }
    script->Install();
    for (auto _ : state) rt->StepFrames(1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithScriptOfLength)->Arg(1000)->Arg(250000)->Iterations(5000);

}  // namespace
