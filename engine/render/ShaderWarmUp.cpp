// The first frame in a context, rehearsed: a first look at the cameras' draws has the programs
// they ask for linked on shared contexts in parallel, then the render phase runs once with the GPU
// layer recording instead of drawing, and every distinct draw state it asks for is drawn once into
// a small target on those contexts, in parallel, from the moment it is recorded; when the
// rehearsal is done this thread helps, then draws on its own context what the others built (the
// driver keeps part of each build per context), and then the render phase runs for real. See
// engine/gpu/WarmUp.h.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Runtime.h"
#include "engine/gpu/WarmUp.h"
#include "engine/render/Graphics.h"
#include "detail/RenderContext.h"

namespace engine {

namespace {
using detail::RenderContext;
using Clock = std::chrono::steady_clock;

// A draw that takes longer had the driver build shader code: the first draw of a state whose
// variants are cached (loading them, and building the setup code the driver keeps per context)
// takes 7-20 ms on a busy machine, building them 40-100 ms.
constexpr std::chrono::milliseconds BUILDS{30};
// What another thread built reaches the driver's disk cache a little after its draw (the cache
// writes on a thread of its own): drawn again here no sooner than this.
constexpr std::chrono::milliseconds SETTLE{10};

// Threads that draw ahead at once. Each has a context of its own (the driver's per-context state
// and compiler memory, several MB resident while it builds; given back at the frame after the first): a
// first launch of level 20 in the game peaks at about 170 MB with three, 177 with four and 182
// with six, and more than four bought no earlier first frame on a shared, busy machine.
constexpr int MAX_THREADS = 4;
// Started with the first shader loaded, so they have their contexts for the first look; the
// others join as the rehearsal records programs (on a later launch the first draw tells the
// driver has it all cached, and they are not made at all).
constexpr size_t EARLY_THREADS = 2;
int Threads() { return std::min(gpu::spareCores(), MAX_THREADS); }

// The states of one warm-up, by program (a program is drawn on one thread at a time, and the
// thread that started on a program keeps it while it has states: the variants it built in its
// context serve the next ones). The first state drawn tells whether the driver has to build
// anything: where it finds what it needs cached (a later launch), the rest is not worth the
// other threads' time, and they stop.
class Replays {
public:
    // `expected`: how many programs the frame is likely to draw with; their threads are started
    // from the first state on, so they have their contexts by the time the rehearsal records
    // their states. `decide`: the first draws may show there is nothing to gain, and stop it.
    Replays(const gpu::SharedContextStarter& start, int spare, bool decide, size_t expected)
        : _start(start), _spare(spare), _decide(decide), _expected(expected) {}

    ~Replays() {
        std::unique_lock lock(_mutex);
        _closed = _joining = true;
        _changed.notify_all();
        for (size_t i = 0; i < _threads.size(); ++i) {
            std::thread t = std::move(_threads[i]);
            lock.unlock();
            t.join();
            lock.lock();
        }
    }

    // From the rehearsal, on this thread: a state first met.
    void Add(const gpu::DrawState& s) {
        std::lock_guard lock(_mutex);
        if (_probe == Probe::Stop) return;
        auto it = std::find_if(_programs.begin(), _programs.end(), [&](const Program& p) { return p.name == s.program; });
        if (it == _programs.end()) it = _programs.insert(_programs.end(), Program{s.program});
        it->states.push_back(s);
        it->onMain.push_back(false);
        StartWorkers();
        _changed.notify_all();
    }

    // Starts the threads before there is anything to draw.
    void Prepare() {
        std::lock_guard lock(_mutex);
        StartWorkers();
    }

    // On this thread: one job no thread has taken yet; false when there is none.
    bool RunJob() {
        std::unique_lock lock(_mutex);
        if (_jobs.empty()) return false;
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        lock.unlock();
        job();
        return true;
    }

    // Jobs for the threads free, before any state (programs to link). They take the last first,
    // so the caller, which needs them in the order given, seldom waits for one of theirs.
    void Post(std::vector<std::function<void()>> jobs) {
        std::lock_guard lock(_mutex);
        for (auto& job : jobs) _jobs.push_back(std::move(job));
        StartWorkers();
        _changed.notify_all();
    }

    // After the rehearsal, on this thread: draws what no one has taken, then again here what the
    // others drew, and waits for them. Returns how many states were drawn ahead.
    int Finish() {
        std::unique_lock lock(_mutex);
        _closed = true;
        _changed.notify_all();
        {
            gpu::StateReplay here;
            for (;;) {
                if (_probe == Probe::Stop) break;
                StartWorkers();
                // The first program another thread finished is drawn again here as soon as it
                // can be: that tells early whether their builds reach this context at all.
                Clock::time_point settles;
                Program* elsewhere = DrawnElsewhere(settles);
                if (!elsewhere || _caughtUp || !_decide) {
                    if (Program* p = Pending(true)) {
                        Draw(*p, here, lock, true);
                        continue;
                    }
                }
                if (Program* p = elsewhere) {
                    p->busy = true;
                    for (size_t i = 0; i < p->states.size() && _probe != Probe::Stop; ++i) {
                        if (p->onMain[i]) continue;
                        p->onMain[i] = true;
                        const gpu::DrawState s = p->states[i];
                        lock.unlock();
                        const auto start = Clock::now();
                        here.Draw(s);
                        const auto took = Clock::now() - start;
                        lock.lock();
                        // What another thread built costs a build here again the first time: the
                        // driver's cache is off, and the real frame builds it all as it would have.
                        if (!_caughtUp++ && _decide && took > BUILDS) _probe = Probe::Stop;
                    }
                    p->busy = false;
                    _changed.notify_all();
                    continue;
                }
                if (std::all_of(_programs.begin(), _programs.end(), [](const Program& p) { return p.done(); })) break;
                if (settles == Clock::time_point::max()) _changed.wait(lock);
                else _changed.wait_until(lock, settles);
            }
            lock.unlock();
        }
        lock.lock();
        return _drawn;
    }

    bool decides() const { return _decide; }

    bool stopped() {
        std::lock_guard lock(_mutex);
        return _probe == Probe::Stop;
    }

private:
    // Stop: nothing more to gain (the driver had it all cached, or keeps nothing built in one
    // context for another).
    enum class Probe { Pending, Builds, Stop };
    struct Program {
        unsigned name = 0;
        std::vector<gpu::DrawState> states;
        std::vector<bool> onMain;  // drawn on the attached context too
        size_t next = 0;           // the first state no thread has taken
        bool busy = false;
        Clock::time_point finished;  // when a thread last stopped drawing it
        bool done() const { return !busy && next == states.size() && std::all_of(onMain.begin(), onMain.end(), [](bool b) { return b; }); }
    };

    // One thread per program, up to the spare cores. They are started one after the other, each
    // once the last has its context (the driver makes contexts one at a time anyway), so when
    // the first draw shows the driver has it all cached, at most one is still on its way.
    void StartWorkers() {
        if (!_start || _joining || _probe == Probe::Stop || _starting || _noContexts) return;
        if (_closed && !Pending(false)) return;
        const size_t want = std::min(static_cast<size_t>(_spare), std::max(_expected, _programs.size()));
        if (_threads.size() >= want) return;
        _starting = true;
        _threads.push_back(_start([this](bool ok) { Work(ok); }));
    }

    // A program with states no thread has taken: the first recorded for the other threads, the
    // last for this one (a state it draws itself needs no second draw here).
    Program* Pending(bool last) {
        auto free = [](const Program& p) { return !p.busy && p.next < p.states.size(); };
        if (last) {
            auto it = std::find_if(_programs.rbegin(), _programs.rend(), free);
            return it == _programs.rend() ? nullptr : &*it;
        }
        auto it = std::find_if(_programs.begin(), _programs.end(), free);
        return it == _programs.end() ? nullptr : &*it;
    }

    // A program the other threads have drawn all of, with states not yet drawn here, that they
    // finished with at least SETTLE ago (the earliest); else when the next one will be.
    Program* DrawnElsewhere(Clock::time_point& settles) {
        Program* best = nullptr;
        for (auto& p : _programs)
            if (!p.busy && p.next == p.states.size() && !p.done() && (!best || p.finished < best->finished)) best = &p;
        settles = best ? best->finished + SETTLE : Clock::time_point::max();
        return best && Clock::now() >= settles ? best : nullptr;
    }

    // Draws p's states while it has any; the lock is held on entry and on return.
    void Draw(Program& p, gpu::StateReplay& replay, std::unique_lock<std::mutex>& lock, bool onMain) {
        p.busy = true;
        while (p.next < p.states.size() && _probe != Probe::Stop) {
            const size_t i = p.next++;
            if (onMain) p.onMain[i] = true;
            const gpu::DrawState s = p.states[i];
            lock.unlock();
            const auto start = Clock::now();
            const bool drawn = replay.Draw(s);
            const auto took = Clock::now() - start;
            lock.lock();
            ++_drawn;
            if (_probe == Probe::Pending) {
                _probe = !drawn || !_decide || took > BUILDS ? Probe::Builds : Probe::Stop;
                StartWorkers();
            }
        }
        p.busy = false;
        p.finished = Clock::now();
        _changed.notify_all();
    }

    void Work(bool ok) {
        std::unique_lock lock(_mutex);
        _starting = false;
        _noContexts = !ok;
        if (!ok) return;
        StartWorkers();
        gpu::StateReplay replay;
        for (;;) {
            if (_probe == Probe::Stop) break;
            if (!_jobs.empty()) {
                std::function<void()> job = std::move(_jobs.back());
                _jobs.pop_back();
                lock.unlock();
                job();
                job = nullptr;
                lock.lock();
                continue;
            }
            if (Program* p = Pending(false)) {
                Draw(*p, replay, lock, false);
                continue;
            }
            if (_closed) break;
            _changed.wait(lock);
        }
        lock.unlock();
    }

    const gpu::SharedContextStarter& _start;
    const int _spare;
    const bool _decide;
    const size_t _expected;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Program> _programs;  // in the order first recorded; references stay valid
    std::deque<std::function<void()>> _jobs;
    std::vector<std::thread> _threads;
    Probe _probe = Probe::Pending;
    bool _closed = false, _joining = false, _starting = false, _noContexts = false;
    int _drawn = 0, _caughtUp = 0;
};

// The driver's builds on the warm-up's threads free tens of megabytes that would otherwise stay
// resident in those threads' heaps for the rest of the run; given back once the warm-ups are done
// (a few milliseconds, at the frame after the first rather than on the way to the first).
void GiveBackHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// How many programs `states` draw with.
size_t Programs(const std::vector<gpu::DrawState>& states) {
    std::vector<unsigned> seen;
    for (const auto& s : states)
        if (std::find(seen.begin(), seen.end(), s.program) == seen.end()) seen.push_back(s.program);
    return seen.size();
}

void WarmUpShaders() {
    auto& ctx = RenderContext::Get();
    auto& w = ctx.warmUp;
    w.stopped.reset();
    const gpu::SharedContextStarter& start = gpu::sharedContextStarter();
    if (!w.enabled || !start || !gpu::active()) {
        w.stopped = std::exchange(w.early, nullptr);
        return;
    }
    if (w.generation == gpu::generation()) {
        // The frame after the first: the variants its draws may switch to mid-play (kept off the
        // first frame, whose start they would delay).
        if (w.variants.empty()) return;
        GiveBackHeap();  // what the first frame's builds freed, before these are built
        bool built = false;
        {
            Replays replays(start, Threads(), false, Programs(w.variants));
            // Their programs linked on the threads first, as for the first frame.
            std::vector<std::function<void()>> links;
            w.linkAhead = [&links](std::function<void()> job) { links.push_back(std::move(job)); };
            detail::VariantStates(w.variants);
            w.linkAhead = nullptr;
            replays.Post(std::move(links));
            w.helpAhead = [&replays] { return replays.RunJob(); };
            const std::vector<gpu::DrawState> variants = detail::VariantStates(w.variants);
            w.helpAhead = nullptr;
            w.variants.clear();
            for (const gpu::DrawState& s : variants) replays.Add(s);
            w.states += replays.Finish();
            built = !variants.empty();
        }
        if (built) GiveBackHeap();
        gpu::ForgetState();
        return;
    }
    w.generation = gpu::generation();

    // The threads started when the shaders were loaded, unless they were started for another
    // context or to other settings (let go at the next frame, like a stopped warm-up).
    std::shared_ptr<Replays> replays = std::static_pointer_cast<Replays>(std::exchange(w.early, nullptr));
    if (replays && (w.earlyGeneration != w.generation || replays->decides() == w.evenIfCached)) w.stopped = std::exchange(replays, nullptr);
    // A shader loaded so far is a program the frame draws with, more or less (the UI has its own).
    if (!replays) replays = std::make_shared<Replays>(start, Threads(), !w.evenIfCached, ctx.shaders.size() + 1);
    gpu::BeginRecording([&replays](const gpu::DrawState& s) { replays->Add(s); });
    w.rehearsing = true;
    // A first look at the cameras' draws hands the programs they ask for to the threads, to be
    // linked in parallel (it draws only with those already linked); then the whole render phase
    // takes them and records every draw.
    std::vector<std::function<void()>> links;
    w.linkAhead = [&links](std::function<void()> job) { links.push_back(std::move(job)); };
    detail::RenderFrame();
    w.linkAhead = nullptr;
    replays->Post(std::move(links));
    ctx.pipeline.shadowCache.valid = false;
    // Waiting for a program another thread is linking, this one links those still waiting.
    w.helpAhead = [&replays] { return replays->RunJob(); };
    Runtime::Get().RunPhase(FramePhase::Render);
    w.helpAhead = nullptr;
    w.rehearsing = false;
    std::vector<gpu::DrawState> states = gpu::EndRecording();
    // The rehearsal took the shadow casters for what the map holds; it drew nothing.
    ctx.pipeline.shadowCache.valid = false;
    w.states = replays->Finish();
    if (replays->stopped()) w.stopped = std::move(replays);
    else w.variants = std::move(states);
    gpu::ForgetState();
}

}  // namespace

void detail::ShaderLoaded() {
    auto& w = RenderContext::Get().warmUp;
    const gpu::SharedContextStarter& start = gpu::sharedContextStarter();
    if (!w.enabled || !start || !gpu::active() || w.generation == gpu::generation() || w.early) return;
    // A few threads to link the first programs; more join as the frame's draws show programs.
    auto replays = std::make_shared<Replays>(start, Threads(), !w.evenIfCached, EARLY_THREADS);
    replays->Prepare();
    w.early = std::move(replays);
    w.earlyGeneration = gpu::generation();
}

namespace {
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
