#pragma once
// Resumable routines: C++20 coroutines run by the frame loop on behalf of a component. The first
// step runs inside StartRoutine; later steps run in the routine phase of a frame (after the
// per-frame streams, before tweens). A routine stops when its component is destroyed or its
// object becomes inactive; disabling the component alone does not stop it.
//
//   Routine Blink() { for (;;) { Toggle(); co_yield WaitForSeconds{0.5f}; } }
//   StartRoutine(this, Blink());
//
// Yield `nullptr` (next frame), WaitForSeconds (game time), WaitForSecondsRealtime (unscaled),
// WaitUntil / WaitWhile (tested at once, then each frame), another Routine (started at once,
// waited for) or a RoutineHandle (waited for).
//
// GCC 12 destroys temporaries that own resources twice when they are made inside a co_yield or
// co_await operand (a lambda capturing a shared_ptr or string, a braced struct holding one).
// Capture only pointers / references there, or name the wait first:
//   auto ready = WaitUntil{[data] { return data->ready; }};  co_yield ready;
#include "engine/core/Coroutine.h"
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

class Component;

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop();
    uint64_t id() const { return _id; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    friend class RoutineRunner;
    explicit RoutineHandle(uint64_t id) : _id(id) {}
    uint64_t _id = 0;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait { None, Frame, Seconds, Realtime, Until, While, Child, Other };

    struct promise_type {
        Wait wait = Wait::None;
        float remaining = 0;
        std::function<bool()> condition;
        Handle child;  // a yielded Routine, handed to the runner at once
        RoutineHandle other;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::suspend_always yield_value(std::nullptr_t);
        std::suspend_always yield_value(WaitForSeconds w);
        std::suspend_always yield_value(WaitForSecondsRealtime w);
        std::suspend_always yield_value(WaitUntil w);
        std::suspend_always yield_value(WaitWhile w);
        std::suspend_always yield_value(Routine&& nested);
        std::suspend_always yield_value(RoutineHandle running);
    };

    Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over (to the runner); the Routine is empty afterwards.
    Handle Release() {
        Handle h = _h;
        _h = {};
        return h;
    }

private:
    explicit Routine(Handle h) : _h(h) {}
    Handle _h;
};

// Starts `routine` for `owner` and runs its first step now. An inactive or missing owner
// starts nothing (logged) and returns an empty handle.
RoutineHandle StartRoutine(Component* owner, Routine routine);
void StopRoutine(RoutineHandle handle);
void StopAllRoutines(Component* owner);
// Routines running for `owner` (all owners when null).
int RunningRoutineCount(const Component* owner = nullptr);

}  // namespace engine
