// The first frame in a context, rehearsed: the render phase runs once with the GPU layer
// recording instead of drawing, then every distinct draw state it asked for is drawn once into a
// small target on shared contexts in parallel (and a share on this thread), and then the render
// phase runs for real. See engine/gpu/WarmUp.h.
#include <algorithm>
#include <chrono>
#include <limits>
#include <map>

#include "engine/core/Runtime.h"
#include "engine/gpu/WarmUp.h"
#include "engine/render/Graphics.h"
#include "detail/RenderContext.h"

namespace engine {

namespace {
using detail::RenderContext;

// A draw that takes longer made the driver build code (a cached variant loads in well under it).
constexpr std::chrono::milliseconds PROBE_BUILDS{15};

// Shares of states, one program to one share (a program is then drawn on one thread at a time),
// largest program first onto the share with the fewest states.
std::vector<std::vector<size_t>> Shares(const std::vector<gpu::DrawState>& states, int count) {
    std::map<unsigned, std::vector<size_t>> byProgram;
    for (size_t i = 0; i < states.size(); ++i) byProgram[states[i].program].push_back(i);
    std::vector<std::vector<size_t>> groups;
    for (auto& [program, list] : byProgram) groups.push_back(std::move(list));
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    std::vector<std::vector<size_t>> shares(static_cast<size_t>(std::max(1, std::min<int>(count, static_cast<int>(groups.size())))));
    for (auto& g : groups) {
        auto least = std::min_element(shares.begin(), shares.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
        least->insert(least->end(), g.begin(), g.end());
    }
    return shares;
}

// Each share of `states` drawn on a thread of its own (the last on this one).
void Replay(const std::vector<gpu::DrawState>& states, const gpu::SharedContextRunner& run) {
    const auto shares = Shares(states, gpu::spareCores() + 1);
    run(static_cast<int>(shares.size()) - 1, [&](int i) {
        gpu::StateReplay replay;
        for (size_t k : shares[static_cast<size_t>(i)]) replay.Draw(states[k]);
    });
}

void WarmUpShaders() {
    auto& ctx = RenderContext::Get();
    auto& w = ctx.warmUp;
    const gpu::SharedContextRunner& run = gpu::sharedContextRunner();
    if (!w.enabled || !run || !gpu::active()) return;
    if (w.generation == gpu::generation()) {
        // The frame after the first: the variants its draws may switch to mid-play (kept off the
        // first frame, whose start they would delay).
        if (w.variants.empty()) return;
        const std::vector<gpu::DrawState> variants = detail::VariantStates(w.variants);
        w.variants.clear();
        if (!variants.empty()) Replay(variants, run);
        w.states += static_cast<int>(variants.size());
        gpu::ForgetState();
        return;
    }
    w.generation = gpu::generation();

    gpu::BeginRecording();
    w.rehearsing = true;
    Runtime::Get().RunPhase(FramePhase::Render);
    w.rehearsing = false;
    const std::vector<gpu::DrawState> states = gpu::EndRecording();
    // The rehearsal took the shadow casters for what the map holds; it drew nothing.
    ctx.pipeline.shadowCache.valid = false;
    w.states = 0;
    if (states.empty()) return;

    // The first state drawn here tells whether the driver has to build anything: where it finds
    // what it needs cached (a later launch), the rest is not worth other threads and contexts.
    bool built = true;
    {
        gpu::StateReplay probe;
        const auto start = std::chrono::steady_clock::now();
        const bool drawn = probe.Draw(states[0]);
        built = !drawn || w.evenIfCached || std::chrono::steady_clock::now() - start > PROBE_BUILDS;
        w.states = 1;
    }
    if (built && states.size() > 1) {
        Replay({states.begin() + 1, states.end()}, run);
        w.states = static_cast<int>(states.size());
    }
    if (built) w.variants = states;
    gpu::ForgetState();
}

const bool g_registered = [] {
    Runtime::RegisterModule("shader warm-up", [](Runtime& rt) {
        // Last before the render phase, when the frame's scene is what the render will draw.
        rt.AddHook(FramePhase::AfterLateUpdate, [] { WarmUpShaders(); }, std::numeric_limits<int>::max());
    });
    return true;
}();
}  // namespace

void Graphics::SetShaderWarmUp(bool on, bool evenIfCached) {
    auto& w = RenderContext::Get().warmUp;
    w.enabled = on;
    w.evenIfCached = evenIfCached;
}
int Graphics::warmedStates() { return RenderContext::Get().warmUp.states; }
bool Graphics::rehearsing() {
    auto* ctx = RenderContext::Find();
    return ctx && ctx->warmUp.rehearsing;
}

}  // namespace engine
