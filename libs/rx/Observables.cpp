/*
 * Builds the frame and timer streams. Nothing starts when these functions are called: each returns
 * an Observable holding a function that joins a frame stream or schedules a callback, and the
 * Disposable from that function ends it.
 */
#include "libs/rx/Observables.h"

#include "engine/core/Runtime.h"
#include "detail/Runtime.h"

namespace rx {

namespace {

detail::FrameStreams* Streams() {
    return &engine::Runtime::Get().Service<detail::FrameStreams>();
}

}  // namespace

Observable<long> EveryUpdate() {
    return Observable<long>([](ObserverPtr<long> o) -> Disposable {
        auto* f = Streams();
        return f ? f->update->Add(std::move(o)) : Disposable{};
    });
}

Observable<long> EveryLateUpdate() {
    return Observable<long>([](ObserverPtr<long> o) -> Disposable {
        auto* f = Streams();
        return f ? f->late->Add(std::move(o)) : Disposable{};
    });
}

Observable<long> Timer(float seconds, bool unscaled) {
    return Observable<long>([seconds, unscaled](ObserverPtr<long> o) {
        return detail::Schedule(seconds, unscaled, [o] {
            if (o->onNext) o->onNext(0);
            if (o->onCompleted) o->onCompleted();
        });
    });
}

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
        // Weak, because the function captures it: a strong pointer would make the function own
        // itself and never be freed. The pending timer's lambda holds the strong one.
        std::weak_ptr<std::function<void()>> weakTick = tick;
        *tick = [st, o, seconds, unscaled, weakTick] {
            if (st->stopped) return;
            long n = st->count++;
            // Scheduled before onNext, so an observer that disposes the handle from within onNext
            // cancels this new timer too.
            if (auto t = weakTick.lock()) st->current = detail::Schedule(seconds, unscaled, [t] { (*t)(); });
            if (o->onNext) o->onNext(n);
        };
        st->current = detail::Schedule(seconds, unscaled, [tick] { (*tick)(); });
        return Disposable::Create([st] {
            st->stopped = true;
            st->current.Dispose();
        });
    });
}

}  // namespace rx
