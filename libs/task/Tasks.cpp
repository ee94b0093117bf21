/*
 * Turns waits on time, frames and conditions into tasks. The public functions start the small
 * coroutine Wait, which suspends on a WaitAwaiter and queues it in the runtime's Waits service. A
 * hook in the routine phase calls Tick once per frame; a finished wait resumes its coroutine,
 * whose end then resumes whatever awaited the task. Cancellation and errors are noted on the
 * awaiter and thrown only in await_resume, inside the waiting coroutine.
 */
#include "libs/task/Tasks.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace task {

namespace detail {

namespace {

// After the engine's routines (order 0), before the reactive timers.
constexpr int TASK_ORDER = 10;

enum class WaitKind { Seconds, Realtime, Frames, Until };

struct WaitAwaiter;

class Waits {
public:
    Waits() = default;
    // No Tick will come after this service is gone, so the frames still suspended are destroyed
    // with it.
    ~Waits() { DestroySuspendedFrames(); }
    Waits(const Waits&) = delete;
    Waits& operator=(const Waits&) = delete;

    void Add(WaitAwaiter* a, PromiseBase* waiter);
    void Tick();

private:
    // Both pointers lead into the suspended coroutine's frame and are valid only until it resumes;
    // frame is the frame number in which the wait began.
    struct Entry {
        WaitAwaiter* awaiter;
        PromiseBase* waiter;
        int frame;
    };
    // Waits begun while Tick runs go to _adding, so _entries cannot reallocate under the reference
    // Tick holds.
    std::vector<Entry> _entries, _adding;
    bool _ticking = false;
};

struct WaitAwaiter {
    WaitKind kind;
    float amount;
    std::function<bool()> condition;
    CancellationToken token;
    bool cancelled = false;
    std::exception_ptr error;

    // Returning true skips the suspension: a token already cancelled throws at once, and a
    // condition already true costs no frame.
    bool await_ready() {
        if (token.IsCancellationRequested()) {
            cancelled = true;
            return true;
        }
        if (kind == WaitKind::Until) return Test();
        return false;
    }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) {
        if (!engine::Runtime::exists()) {
            error = std::make_exception_ptr(std::logic_error("a task wait needs a running runtime"));
            // False continues the coroutine right away, so await_resume throws the stored error
            // there.
            return false;
        }
        engine::Runtime::Get().Service<Waits>().Add(this, &h.promise());
        return true;
    }
    void await_resume() {
        if (error) std::rethrow_exception(error);
        if (cancelled) throw OperationCanceledException();
    }
    // An exception from the condition counts as ready, which ends the wait and lets await_resume
    // rethrow it. An empty condition never becomes true.
    bool Test() {
        try {
            return condition && condition();
        } catch (...) {
            error = std::current_exception();
            return true;
        }
    }
};

void Waits::Add(WaitAwaiter* a, PromiseBase* waiter) {
    (_ticking ? _adding : _entries).push_back({a, waiter, engine::Time::frameCount()});
}

void Waits::Tick() {
    _ticking = true;
    const int frame = engine::Time::frameCount();
    const float dt = engine::Time::deltaTime(), udt = engine::Time::unscaledDeltaTime();
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (!e.awaiter || e.frame == frame) continue;  // begun this frame: counts from the next one
        WaitAwaiter& a = *e.awaiter;
        bool ready = false;
        if (a.token.IsCancellationRequested()) {
            a.cancelled = true;
            ready = true;
        } else {
            switch (a.kind) {
                // The small tolerance absorbs rounding left by repeated subtraction, which could
                // otherwise cost one more frame.
                case WaitKind::Seconds: a.amount -= dt; ready = a.amount <= 1e-5f; break;
                case WaitKind::Realtime: a.amount -= udt; ready = a.amount <= 1e-5f; break;
                // A wait of 3 begun in frame 10 is skipped there, drops to 2 and 1 in frames 11
                // and 12, and ends in frame 13.
                case WaitKind::Frames: a.amount -= 1; ready = a.amount <= 0; break;
                case WaitKind::Until: ready = a.Test(); break;
            }
        }
        if (!ready) continue;
        PromiseBase* w = e.waiter;
        // Cleared before resuming, because the awaiter lives in the coroutine's frame and may be
        // gone when ResumeGuarded returns. The null also marks the entry for the erase after the
        // loop.
        e.awaiter = nullptr;
        w->ResumeGuarded();
    }
    std::erase_if(_entries, [](const Entry& e) { return !e.awaiter; });
    for (auto& e : _adding) _entries.push_back(e);
    _adding.clear();
    _ticking = false;
}

const bool g_installed = [] {
    engine::Runtime::RegisterModule("task", [](engine::Runtime& rt) {
        Waits& w = rt.Service<Waits>();
        rt.AddHook(engine::FramePhase::Routines, [&w] { w.Tick(); }, TASK_ORDER);
    });
    return true;
}();

// Takes its arguments by value, since the coroutine outlives the call that started it.
Task<void> Wait(WaitKind kind, float amount, std::function<bool()> condition, CancellationToken token) {
    // A named awaiter: GCC 12 destroys a braced temporary in a co_await expression twice.
    WaitAwaiter wait{kind, amount, std::move(condition), std::move(token)};
    co_await wait;
}

}  // namespace

}  // namespace detail

Task<void> Delay(float seconds, CancellationToken token) {
    return detail::Wait(detail::WaitKind::Seconds, seconds, {}, std::move(token));
}

Task<void> DelayRealtime(float seconds, CancellationToken token) {
    return detail::Wait(detail::WaitKind::Realtime, seconds, {}, std::move(token));
}

Task<void> NextFrame(CancellationToken token) { return detail::Wait(detail::WaitKind::Frames, 1, {}, std::move(token)); }

Task<void> DelayFrames(int frames, CancellationToken token) {
    // Zero or fewer frames gives a task that is already done, so awaiting it does not suspend.
    if (frames <= 0) return CompletedTask();
    return detail::Wait(detail::WaitKind::Frames, static_cast<float>(frames), {}, std::move(token));
}

Task<void> WaitUntil(std::function<bool()> condition, CancellationToken token) {
    return detail::Wait(detail::WaitKind::Until, 0, std::move(condition), std::move(token));
}

Task<void> CompletedTask() { return Task<void>(); }

Task<void> FromException(std::exception_ptr e) {
    TaskCompletionSource<void> tcs;
    tcs.TrySetException(e);
    return tcs.GetTask();
}

// The tasks are already running, so awaiting them in turn takes as long as the slowest: delays of
// 1 and 3 seconds end after about 3. Later failures are caught and dropped, yet awaiting them
// marks them observed.
Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr first;
    for (auto& t : tasks) {
        try {
            co_await t;
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace task
