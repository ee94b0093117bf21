// Real boards drawn as the game draws them (offscreen, with their grass), next to the same
// geometry drawn in one constant colour: the floor that no shading can go below. Copies of two
// shipped levels live in bench/levels so reworking the shipped ones does not move these figures.
//
//   BM_BoardFrame/<level>/<width>/<height>/<floor>  cpu_ms: CPU time of the whole process per frame
//                                                    (renderer threads included), main_ms: the
//                                                    main thread's share (the draw calls, where
//                                                    the renderer runs vertex work and binning),
//                                                    shadow_draws: shadow map draws per frame
//                                                    (still casters keep it), fps: wall clock
//   BM_BoardLongRun/<level>                          peak RSS after 100 and after 1200 frames, and
//                                                    the most the allocator had handed out at a
//                                                    frame's end by then (live heap, all threads);
//                                                    rss_mb_with_readback adds a screen readback
//   BM_FirstFrame/<level>/<cached>/<driver_cache>    launch to the first finished frame of a start in a
//                                                    process of its own (no program binaries or
//                                                    binaries cached; driver cache off or empty)
//
// HF_BENCH_MSAA and HF_BENCH_SHADOW pick the sample count and the shadow map's size (default:
// the headless capture's, CAPTURE_RENDER, 1 and 1024 like PHONE_RENDER);
// HF_RENDER_SHOT=file.png writes the first timed frame of each case as a picture;
// HF_BENCH_WARMUP=0 turns the renderer's shader warm-up off (BM_FirstFrame, BM_BoardLongRun).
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
#include <utility>
#include <vector>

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

double ThreadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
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
    double cpu0 = ProcessCpu(), main0 = ThreadCpu(), wall0 = Wall();
    const int shadow0 = Graphics::shadowMapDraws();
    for (auto _ : state) b.Frame();
    b.Finish();
    double cpu = ProcessCpu() - cpu0, wall = Wall() - wall0, n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["main_ms"] = (ThreadCpu() - main0) / n * 1e3;
    state.counters["shadow_draws"] = (Graphics::shadowMapDraws() - shadow0) / n;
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
        if (const char* w = std::getenv("HF_BENCH_WARMUP")) Graphics::SetShaderWarmUp(std::atoi(w) != 0);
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

// A start in a process of its own, as a player's first launch: `bench_board_render
// --first-frame-child <level> <data dir>` starts the board, renders one frame and prints when it
// was finished (steady clock) and the CPU it took (main thread, whole process).
int FirstFrameChild(int level, const std::string& dataDir) {
    const double mainStart = Wall();
    Board b;
    if (!b.Start(level, 540, 960, dataDir)) return 1;
    if (const char* w = std::getenv("HF_BENCH_WARMUP")) Graphics::SetShaderWarmUp(std::atoi(w) != 0);
    b.Frame();
    b.Finish();
    std::printf("%.9f %.9f %.9f %.9f\n", Wall(), mainStart, ThreadCpu(), ProcessCpu());
    std::fflush(stdout);
    std::_Exit(0);  // tearing down is not part of a start
}

struct ChildStart {
    double launchToFrame = 0, mainToFrame = 0, mainCpu = 0, processCpu = 0;
};

// Runs one start in a new process with `env` added; false when it failed.
bool RunFirstFrameChild(int level, const std::string& dataDir, const std::vector<std::pair<std::string, std::string>>& env,
                        ChildStart& out) {
    std::string cmd;
    for (const auto& [k, v] : env) cmd += (v.empty() ? "env -u " + k : k + "=" + v) + " ";
    cmd = "env " + cmd + fmt::format("/proc/{}/exe --first-frame-child {} '{}'", getpid(), level, dataDir);
    const double t0 = Wall();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    double done = 0, mainStart = 0, mainCpu = 0, cpu = 0;
    const int n = std::fscanf(p, "%lf %lf %lf %lf", &done, &mainStart, &mainCpu, &cpu);
    const int status = pclose(p);
    if (n != 4 || status != 0) return false;
    out = {done - t0, done - mainStart, mainCpu, cpu};
    return true;
}

// Time to the first finished frame of a start in a fresh process (exec, loading, context, scene
// and the frame), the way a player's launch goes. range(1) 0: an empty data folder each time (no
// program binaries cached); 1: the binaries a first run left in the data folder. range(2) 0: the
// driver's shader cache off (MESA_SHADER_CACHE_DISABLE); 1: on but empty (a fresh folder each
// time), as on a player's first launch. HF_BENCH_WARMUP=0 turns the renderer's warm-up off.
void BM_FirstFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool warm = state.range(1) != 0;
    const bool driverCache = state.range(2) != 0;
    const auto root = std::filesystem::temp_directory_path() / fmt::format("hf-bench-first-{}", getpid());
    auto envFor = [&](const std::filesystem::path& driverDir) {
        std::vector<std::pair<std::string, std::string>> env;
        if (driverCache) {
            env.emplace_back("MESA_SHADER_CACHE_DISABLE", "");
            env.emplace_back("MESA_SHADER_CACHE_DIR", driverDir.string());
        } else {
            env.emplace_back("MESA_SHADER_CACHE_DISABLE", "true");
        }
        return env;
    };
    int run = 0;
    ChildStart r;
    if (warm) {
        std::filesystem::create_directories(root / "warm");
        RunFirstFrameChild(level, (root / "warm").string(), envFor(root / "driver-fill"), r);
    }
    double mainToFrame = 0, mainCpu = 0, processCpu = 0;
    for (auto _ : state) {
        const auto each = root / fmt::format("run-{}", run++);
        const std::string dir = warm ? (root / "warm").string() : (each / "data").string();
        std::filesystem::create_directories(each / "driver");
        std::filesystem::create_directories(dir);
        if (!RunFirstFrameChild(level, dir, envFor(each / "driver"), r)) {
            state.SkipWithError("the start in a child process failed (offscreen GL or the level is not available)");
            break;
        }
        state.SetIterationTime(r.launchToFrame);
        mainToFrame += r.mainToFrame;
        mainCpu += r.mainCpu;
        processCpu += r.processCpu;
        std::filesystem::remove_all(each);
    }
    const double n = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["main_to_frame_ms"] = mainToFrame / n * 1e3;
    state.counters["main_cpu_ms"] = mainCpu / n * 1e3;
    state.counters["process_cpu_ms"] = processCpu / n * 1e3;
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_FirstFrame)
    ->ArgNames({"level", "cached", "driver_cache"})
    ->ArgsProduct({{20, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--first-frame-child") return FirstFrameChild(std::atoi(argv[2]), argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
