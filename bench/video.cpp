// Video capture of the Promo scene at 1080 x 1920: the screen read-back, the H.264 encode of a
// frame, and both together (what --video adds to every frame). The scene is stepped between
// captures outside the timing, so every encoded frame is a new picture.
// Reference (shared 15-core machine, llvmpipe, x264 veryfast with 4 threads): read-back ~21 ms,
// encode ~15 ms, capture ~23-40 ms wall per frame (with the load); drawing a frame costs ~170 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "bench/support/Headless.h"
#include "engine/core/SceneManager.h"
#include "engine/gpu/Device.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Graphics.h"
#include "engine/video/VideoCapture.h"
#include "engine/video/VideoEncoder.h"

using namespace engine;

namespace {

constexpr int W = 1080, H = 1920;

struct Fixture {
    std::unique_ptr<GLContext> context;
    std::unique_ptr<Runtime> runtime;
    std::string path = (std::filesystem::temp_directory_path() / ("hf-bench-" + std::to_string(::getpid()) + ".mp4")).string();
    bool Start() {
        context = CreateOffscreenContext({.width = W, .height = H, .msaa = 4});
        if (!context) return false;
        RuntimeOptions o = hfbench::HeadlessOptions();
        o.render = true;
        o.width = W;
        o.height = H;
        runtime = std::make_unique<Runtime>(o);
        if (!SceneManager::LoadSceneImmediate("Promo")) return false;
        runtime->StepFrames(30);
        return true;
    }
    ~Fixture() {
        runtime.reset();
        std::filesystem::remove(path);
    }
};

void BM_ReadBack(benchmark::State& state) {
    Fixture f;
    if (!f.Start()) return state.SkipWithError("offscreen GL or the Promo scene not available");
    PixelImage img;
    for (auto _ : state) {
        Graphics::ReadPixels(nullptr, img);
        benchmark::DoNotOptimize(img.rgba.data());
    }
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond);

void BM_EncodeFrame(benchmark::State& state) {
    Fixture f;
    if (!f.Start()) return state.SkipWithError("offscreen GL or the Promo scene not available");
    VideoEncoder enc;
    if (!enc.Open(f.path, {.width = W, .height = H, .fps = 60})) return state.SkipWithError(enc.error().c_str());
    PixelImage img;
    for (auto _ : state) {
        state.PauseTiming();
        f.runtime->Step();
        Graphics::ReadPixels(nullptr, img);
        state.ResumeTiming();
        if (!enc.WriteFrame(img.rgba.data(), img.width, img.height, img.width * 4)) state.SkipWithError(enc.error().c_str());
    }
    enc.Finish();
}
BENCHMARK(BM_EncodeFrame)->Unit(benchmark::kMillisecond);

// Read-back plus encode of one freshly rendered frame; the drawing itself is finished first, outside
// the timing (a read-back right after drawing otherwise waits for the whole frame to render).
void BM_CaptureFrame(benchmark::State& state) {
    Fixture f;
    if (!f.Start()) return state.SkipWithError("offscreen GL or the Promo scene not available");
    VideoCapture capture;
    if (!capture.Open(f.path, W, H, 60)) return state.SkipWithError(capture.error().c_str());
    for (auto _ : state) {
        state.PauseTiming();
        f.runtime->Step();
        engine::gpu::Finish();
        state.ResumeTiming();
        if (!capture.CaptureFrame()) state.SkipWithError(capture.error().c_str());
    }
    capture.Finish();
}
BENCHMARK(BM_CaptureFrame)->Unit(benchmark::kMillisecond);

}  // namespace
