/*
 * Ties the streams, timers and owner checks to the frame loop. A module registered at load time
 * creates the services and adds the hooks: BeginFrame sweeps handles whose owners are gone,
 * Routines ticks the timers, and the two hooks after the updates emit the frame count. Schedule()
 * feeds the Scheduler, on which Timer and Interval are built.
 */
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "libs/rx/MessageBroker.h"
#include "libs/rx/Observables.h"
#include "detail/Runtime.h"

namespace rx {

namespace detail {

namespace {

// Timers tick after the engine's routines (order 0) and task waits.
constexpr int TIMER_ORDER = 20;

// The value only serves to run the lambda during static initialisation, so the module is
// registered without an explicit call.
const bool g_installed = [] {
    engine::Runtime::RegisterModule("rx", [](engine::Runtime& rt) {
        rt.Service<Lifetimes>();
        rt.Service<Scheduler>();
        rt.Service<FrameStreams>();
        rt.AddHook(engine::FramePhase::BeginFrame, [] {
            if (auto* l = engine::Runtime::Get().FindService<Lifetimes>()) l->Sweep();
        });
        rt.AddHook(engine::FramePhase::AfterUpdate, [] {
            if (auto* f = engine::Runtime::Get().FindService<FrameStreams>())
                f->update->Emit(engine::Time::frameCount(), true);
        });
        rt.AddHook(engine::FramePhase::AfterLateUpdate, [] {
            if (auto* f = engine::Runtime::Get().FindService<FrameStreams>())
                f->late->Emit(engine::Time::frameCount(), true);
        });
        rt.AddHook(engine::FramePhase::Routines, [] {
            if (auto* s = engine::Runtime::Get().FindService<Scheduler>()) s->Tick();
        }, TIMER_ORDER);
    });
    return true;
}();

FrameStreams* Streams() {
    return &engine::Runtime::Get().Service<FrameStreams>();
}

}  // namespace

void LogStreamError(std::string_view where, std::exception_ptr e) {
    try {
        // Rethrown to recover the exception's type and message; a null pointer logs nothing.
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        engine::Log::Exception(fmt::format("{}: {}", where, ex.what()));
    } catch (...) {
        engine::Log::Exception(fmt::format("{}: unknown exception", where));
    }
}

void Lifetimes::Watch(const std::shared_ptr<DisposableState>& s) {
    engine::Runtime::Get().Service<Lifetimes>()._watched.push_back(s);
}

void Lifetimes::Sweep() {
    std::vector<std::shared_ptr<DisposableState>> ended;
    std::erase_if(_watched, [&](const std::shared_ptr<DisposableState>& s) {
        if (s->disposed) return true;
        if (s->Live()) return false;
        // Collected here and disposed after the erase, because a clean-up function may call
        // Watch(), which would change _watched in the middle of the walk. A state watched twice
        // does no harm, as its second Dispose() returns at once.
        ended.push_back(s);
        return true;
    });
    for (auto& s : ended) s->Dispose();
}

Disposable Scheduler::Add(float seconds, bool unscaled, std::function<void()> fn) {
    // The handle has no clean-up of its own; it shares its state with the item, and disposing it
    // makes Tick() skip and then erase the item. A negative time becomes 0.
    Disposable d = Disposable::Create({});
    Item item{std::max(0.0f, seconds), unscaled, engine::Time::frameCount(), d.state(), std::move(fn)};
    (_ticking ? _adding : _items).push_back(std::move(item));
    return d;
}

void Scheduler::Tick() {
    // While set, Add() puts new items in _adding: growing _items during the loop could move its
    // storage and leave the reference below dangling.
    _ticking = true;
    const int frame = engine::Time::frameCount();
    const double dt = engine::Time::deltaTime(), udt = engine::Time::unscaledDeltaTime();
    for (size_t i = 0; i < _items.size(); ++i) {
        Item& it = _items[i];
        // A timer does not count the frame it was added in, whose delta covers time before it
        // existed. One of 0.5 s added in frame 10 at 0.1 s a frame fires in frame 15.
        if (it.state->disposed || it.frame == frame) continue;
        it.due -= it.unscaled ? udt : dt;
        // The tolerance keeps sums of frame steps from landing a frame late.
        if (it.due > 1e-5) continue;
        it.state->disposed = true;
        auto fn = std::move(it.fn);
        // Caught per callback, so one that throws stops neither the other timers nor the reset of
        // _ticking below.
        try {
            fn();
        } catch (...) {
            LogStreamError("timer", std::current_exception());
        }
    }
    std::erase_if(_items, [](const Item& it) { return it.state->disposed; });
    for (auto& it : _adding) _items.push_back(std::move(it));
    _adding.clear();
    _ticking = false;
}

Disposable Schedule(float seconds, bool unscaled, std::function<void()> fn) {
    // The default handle returned here already counts as disposed.
    if (!engine::Runtime::exists()) {
        engine::Log::Error("rx: a timer needs a running runtime; it never fires");
        return {};
    }
    return engine::Runtime::Get().Service<Scheduler>().Add(seconds, unscaled, std::move(fn));
}

}  // namespace detail

Observable<long> EveryUpdate() {
    return Observable<long>([](ObserverPtr<long> o) -> Disposable {
        auto* f = detail::Streams();
        return f ? f->update->Add(std::move(o)) : Disposable{};
    });
}

Observable<long> EveryLateUpdate() {
    return Observable<long>([](ObserverPtr<long> o) -> Disposable {
        auto* f = detail::Streams();
        return f ? f->late->Add(std::move(o)) : Disposable{};
    });
}

// Emits a single 0 and completes. Even with 0 seconds it fires on a later frame, not during the
// subscription.
Observable<long> Timer(float seconds, bool unscaled) {
    return Observable<long>([seconds, unscaled](ObserverPtr<long> o) {
        return detail::Schedule(seconds, unscaled, [o] {
            if (o->onNext) o->onNext(0);
            if (o->onCompleted) o->onCompleted();
        });
    });
}

// Counts up from 0, one value a tick. Each wait starts afresh and overshoot is not carried over:
// 0.25 s at 0.1 s a frame ticks every third frame, so every 0.3 s.
Observable<long> Interval(float seconds, bool unscaled) {
    return Observable<long>([seconds, unscaled](ObserverPtr<long> o) {
        struct State {
            long count = 0;
            Disposable current;
            bool stopped = false;
        };
        auto st = std::make_shared<State>();
        // Each tick schedules the next; the chain ends when the handle is disposed.
        auto tick = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> weakTick = tick;
        *tick = [st, o, seconds, unscaled, weakTick] {
            if (st->stopped) return;
            long n = st->count++;
            if (auto t = weakTick.lock()) st->current = detail::Schedule(seconds, unscaled, [t] { (*t)(); });
            if (o->onNext) o->onNext(n);
        };
        st->current = detail::Schedule(seconds, unscaled, [tick] { (*tick)(); });
        return Disposable::Create([st] {
            // The flag stops a tick that still gets to run; disposing the current timer drops the
            // one that is waiting.
            st->stopped = true;
            st->current.Dispose();
        });
    });
}

MessageBroker& MessageBroker::Default() {
    return engine::Runtime::Get().Service<MessageBroker>();
}

}  // namespace rx
