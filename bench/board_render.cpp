// Real boards drawn as the game draws them (offscreen, with their grass), next to the same
// geometry drawn in one constant colour: the floor that no shading can go below. Copies of two
// shipped levels live in bench/levels so reworking the shipped ones does not move these figures.
//
//   BM_BoardFrame/<level>/<width>/<height>/<floor>  cpu_ms: CPU time of the whole process per frame
//                                                    (renderer threads included), fps: wall clock
//   BM_BoardLongRun/<level>                          peak RSS after 100 and after 1200 frames, and
//                                                    the most the allocator had handed out at a
//                                                    frame's end by then (live heap, all threads);
//                                                    rss_mb_with_readback adds a screen readback
//   BM_FirstFrame/<level>                            context, scene and first frame, empty shader cache
//
// HF_BENCH_MSAA and HF_BENCH_SHADOW pick the sample count and the shadow map's size (default:
// the headless capture's, CAPTURE_RENDER, 1 and 1024 like PHONE_RENDER);
// HF_RENDER_SHOT=file.png writes the first timed frame of each case as a picture.
// bench/render-two-cores.sh runs the frame case on two renderer threads pinned to two cores.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/RenderDefaults.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Shader.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/LevelSource.h"
#include "game/flow/InGameScene.h"
#include "game/flow/SceneSetup.h"

using namespace engine;

namespace {

std::string LevelPath(int level) {
    const char* dir = std::getenv("HF_BENCH_LEVELS");
    std::string d = dir ? dir : HF_BENCH_LEVEL_DIR;
    return d + (level == 1 ? "/level01.level" : "/level20.level");
}

std::string Assets() {
    const char* a = std::getenv("HF_ASSETS");
    return a ? a : HF_BENCH_ASSET_DIR;
}

int Msaa() {
    const char* m = std::getenv("HF_BENCH_MSAA");
    return m ? std::atoi(m) : CAPTURE_RENDER.msaa;
}

double ProcessCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Wall() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Peak resident set (VmHWM) in MB; ResetPeak starts a new peak from the current size.
double PeakRssMb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
        in.ignore(1 << 12, '\n');
    }
    return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
// Bytes in use in every arena plus the allocator's own mappings, in MB. Set beside the peak RSS
// it tells live memory that grows from pages that only come and go (the driver frees and
// allocates a frame's worth of tile bins each frame, and freed heap pages stay resident).
double HeapInUseMb() {
    struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// The game's single-level scene: its furniture (camera, sun, HUD) and one board from a file.
struct Board {
    std::unique_ptr<GLContext> context;
    std::unique_ptr<Runtime> runtime;

    bool Start(int level, int w, int h, const std::string& dataDir = ":memory:") {
        context = CreateOffscreenContext({.width = w, .height = h, .msaa = Msaa()});
        if (!context) return false;
        RuntimeOptions o;
        o.headless = true;
        o.render = true;
        o.mute = true;
        o.width = w;
        o.height = h;
        o.dataDir = dataDir;
        o.seed = 7;
        o.seedGiven = true;
        o.assetRoot = Assets();
        runtime = std::make_unique<Runtime>(o);
        const char* shadow = std::getenv("HF_BENCH_SHADOW");
        RenderSettings::SetShadowMapSize(shadow ? std::atoi(shadow) : CAPTURE_RENDER.shadowMapSize);
        std::string path = std::filesystem::absolute(LevelPath(level)).string();
        SceneManager::RegisterScene("BenchBoard", [path](const std::string&, Scene& scene) {
            GameObject::Create("Setup", &scene)->AddComponent<hayfield::SceneSetup>();
            GameObject::Create("InGameScene", &scene)->AddComponent<hayfield::InGameScene>();
            GameObject* board = GameObject::Create("Board", &scene);
            board->AddComponent<hayfield::PuzzleBoard>();
            board->AddComponent<hayfield::LevelSource>()->SetLevelFile(path);
            return true;
        });
        return SceneManager::LoadSceneImmediate("BenchBoard");
    }
    void Frame() {
        runtime->Step();
        context->Present();
    }
    // Waits for the GPU so a measured frame is a finished frame.
    void Finish() { Graphics::ReadPixels(); }
    ~Board() {
        runtime.reset();
        context.reset();
    }
};

void BM_BoardFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool floor = state.range(3) != 0;
    Board b;
    if (!b.Start(level, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)))) {
        state.SkipWithError("offscreen GL or the level is not available");
        return;
    }
    // The camera settles on the board and the grass has been drawn once.
    for (int i = 0; i < 90; ++i) b.Frame();
    if (floor) {
        std::shared_ptr<Shader> flat = Shader::Find("DrawSimple");
        if (!flat || !Camera::main()) {
            state.SkipWithError("no constant-colour shader or no main camera");
            return;
        }
        Camera::main()->SetReplacementShader(flat, "");
        b.Frame();
    }
    if (const char* shot = std::getenv("HF_RENDER_SHOT")) {
        std::string name = fmt::format("{}-l{}-{}x{}{}.png", shot, level, state.range(1), state.range(2), floor ? "-floor" : "");
        Screenshot::Capture(name);
    }
    b.Finish();
    double cpu0 = ProcessCpu(), wall0 = Wall();
    for (auto _ : state) b.Frame();
    b.Finish();
    double cpu = ProcessCpu() - cpu0, wall = Wall() - wall0, n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["fps"] = n / wall;
    state.counters["draw_calls"] = Graphics::drawCalls();
}
BENCHMARK(BM_BoardFrame)
    ->ArgNames({"level", "w", "h", "floor"})
    ->Args({20, 540, 960, 0})->Args({20, 540, 960, 1})->Args({20, 1080, 1920, 0})->Args({20, 1080, 1920, 1})
    ->Args({1, 540, 960, 0})->Args({1, 540, 960, 1})->Args({1, 1080, 1920, 0})->Args({1, 1080, 1920, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinTime(2.0);

void BM_BoardLongRun(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Board b;
        ResetPeak();
        if (!b.Start(level, 540, 960)) {
            state.SkipWithError("offscreen GL or the level is not available");
            return;
        }
        double heap = 0;
        for (int i = 0; i < 1200; ++i) {
            b.Frame();
            heap = std::max(heap, HeapInUseMb());
            if (i + 1 == 100) {
                state.counters["rss_mb_at_100"] = PeakRssMb();
                state.counters["heap_mb_at_100"] = heap;
            }
        }
        // Read before the final screen readback, whose pixel copies are not part of running.
        state.counters["rss_mb_at_1200"] = PeakRssMb();
        state.counters["heap_mb_at_1200"] = heap;
        b.Finish();
        state.counters["rss_mb_with_readback"] = PeakRssMb();
    }
}
BENCHMARK(BM_BoardLongRun)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// range(1) 0: an empty data folder each time (nothing cached); 1: the program binaries a first
// run left in the data folder. MESA_SHADER_CACHE_DISABLE=true keeps the driver's own cache out.
void BM_FirstFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool warm = state.range(1) != 0;
    const auto root = std::filesystem::temp_directory_path() / fmt::format("hf-bench-first-{}", getpid());
    auto startOnce = [&](const std::string& dir) {
        Board b;
        if (!b.Start(level, 540, 960, dir)) return false;
        b.Frame();
        b.Finish();
        return true;
    };
    int run = 0;
    if (warm) {
        std::filesystem::create_directories(root / "warm");
        startOnce((root / "warm").string());
    }
    for (auto _ : state) {
        std::string dir = warm ? (root / "warm").string() : (root / fmt::format("cold-{}", run++)).string();
        std::filesystem::create_directories(dir);
        // Timed up to the end of the first frame; tearing down is not part of a start.
        bool ok = false;
        {
            Board b;
            ok = b.Start(level, 540, 960, dir);
            if (ok) {
                b.Frame();
                b.Finish();
            }
            state.PauseTiming();
        }
        if (!ok) {
            state.SkipWithError("offscreen GL or the level is not available");
            break;
        }
        if (!warm) std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_FirstFrame)
    ->ArgNames({"level", "cached"})
    ->ArgsProduct({{20, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace
