// The game's own costs on its largest shipped board (12 movers on a field of grass), headless
// without drawing: building the level, an idle frame, and frames while every mover drives at once
// (cutting, stacking hay, bumping and gliding home).
#include <benchmark/benchmark.h>

#include <cstdio>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/support/Headless.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/board/Mover.h"
#include "game/board/PuzzleBoard.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelBuilder.h"

using namespace engine;

namespace {

const hayfield::LevelData& BigLevel() {
    static const hayfield::LevelData level = [] {
        std::vector<std::string> errors;
        auto l = hayfield::LoadLevelFile(HF_BENCH_LEVEL_DIR "/level20.level", errors);
        if (!l) std::abort();
        return *l;
    }();
    return level;
}

hayfield::PuzzleBoard* BuildBoard() {
    auto* board = GameObject::Create("Board")->AddComponent<hayfield::PuzzleBoard>();
    std::vector<std::string> errors;
    {
        GameObject::Batch batch;
        if (!hayfield::BuildLevel(BigLevel(), board, errors)) std::abort();
    }
    board->Init();
    return board;
}

void BM_BuildLevel(benchmark::State& state) {
    auto rt = hfbench::HeadlessRuntime();
    for (auto _ : state) {
        hayfield::PuzzleBoard* board = BuildBoard();
        state.PauseTiming();
        Object::Destroy(board->gameObject());
        rt->Step();
        state.ResumeTiming();
    }
    state.counters["movers"] = static_cast<double>(BigLevel().movers.size());
}
BENCHMARK(BM_BuildLevel)->Unit(benchmark::kMillisecond);

void BM_IdleBoardFrame(benchmark::State& state) {
    auto rt = hfbench::HeadlessRuntime();
    BuildBoard();
    rt->StepFrames(30);
    long allocs = g_allocs;
    for (auto _ : state) rt->Step();
    state.counters["allocs/frame"] = static_cast<double>(g_allocs - allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleBoardFrame)->Unit(benchmark::kMicrosecond);

// Every mover tapped in one frame; the board is rebuilt (untimed) after four seconds of play.
void BM_EveryMoverDrivingFrame(benchmark::State& state) {
    auto rt = hfbench::HeadlessRuntime();
    hayfield::PuzzleBoard* board = nullptr;
    int frame = 0;
    long allocs = 0;
    for (auto _ : state) {
        if (frame % 240 == 0) {
            state.PauseTiming();
            if (board) Object::Destroy(board->gameObject());
            rt->Step();
            board = BuildBoard();
            rt->Step();
            for (hayfield::Mover* m : board->movers()) m->Move();
            state.ResumeTiming();
        }
        long before = g_allocs;
        rt->Step();
        allocs += g_allocs - before;
        ++frame;
    }
    // Bales, trails and sounds are made as they come: this is not zero by design.
    state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EveryMoverDrivingFrame)->Unit(benchmark::kMicrosecond);

// A board of movers back to back in the middle two rows, half facing the open north edge and
// half the open south edge (boards are at most 16 wide): all tapped at once, each drives through
// seven cells of grass, so the work per mover stays the same and the time per mover shows how
// the frame scales.
hayfield::LevelData DrivingLevel(int movers) {
    const int cols = (movers + 1) / 2;
    std::string text = "name: Drive\nmap:\n";
    for (int z = 0; z < 16; ++z) {
        text += " ";
        for (int x = 0; x < cols; ++x) {
            bool south = z == 8 && x < movers / 2;
            text += z == 7 ? " ^" : south ? " v" : " .";
        }
        text += "\n";
    }
    text += "open: N S\n";
    std::vector<std::string> errors;
    auto l = hayfield::ParseLevel(text, "drive.level", errors);
    if (!l) {
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        std::abort();
    }
    return *l;
}

void BM_DrivingFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const hayfield::LevelData level = DrivingLevel(n);
    auto rt = hfbench::HeadlessRuntime();
    // The board is its scene, rebuilt the way a retry rebuilds it: by loading the scene again.
    hayfield::PuzzleBoard* board = nullptr;
    SceneManager::RegisterScene("Drive", [&](const std::string&, Scene&) {
        board = GameObject::Create("Board")->AddComponent<hayfield::PuzzleBoard>();
        std::vector<std::string> errors;
        return hayfield::BuildLevel(level, board, errors);
    });
    auto startDriving = [&] {
        if (!SceneManager::LoadSceneImmediate("Drive")) std::abort();
        board->Init();
        rt->StepFrames(2);
        for (hayfield::Mover* m : board->movers()) m->Move();
        rt->StepFrames(5);  // past the start of the drive
    };
    // One drive first, as a player's first board: it fills the pools that later boards reuse.
    startDriving();
    rt->StepFrames(60);
    int frame = 0;
    long allocs = 0;
    for (auto _ : state) {
        // Rebuilt (untimed) before the first mover leaves the board.
        if (frame % 60 == 0) {
            state.PauseTiming();
            startDriving();
            state.ResumeTiming();
        }
        long before = g_allocs;
        rt->Step();
        allocs += g_allocs - before;
        ++frame;
    }
    state.counters["movers"] = n;
    state.counters["us_per_mover"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrivingFrame)->Arg(6)->Arg(12)->Arg(26)->Unit(benchmark::kMicrosecond);

}  // namespace
