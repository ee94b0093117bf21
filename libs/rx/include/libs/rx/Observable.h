/*
 * Wraps a subscribe function and builds each operator as a new function that subscribes to its
 * source and passes results down. Subscribing runs that function through Open, which puts a gate
 * between source and subscriber. Values travel down through the gates; the end of a subscription
 * travels the other way, each handle disposing the one above it. An operator's counters and timers
 * are made inside its subscribe function, so two subscribers to the same stream do not share them.
 */
#pragma once
// Observable<T>: a stream a subscriber can watch, with the operators the game uses. Cheap to
// copy; subscribing returns a Disposable. Everything runs on the main thread; time-based
// operators count game time in the frame loop.
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "libs/rx/Disposable.h"
#include "libs/rx/Observer.h"
#include "libs/rx/detail/SubjectCore.h"

namespace rx {

template <class T>
class Observable {
public:
    using value_type = T;
    using SubscribeFn = std::function<Disposable(ObserverPtr<T>)>;

    // A stream that never emits.
    Observable() = default;
    // Copies of the stream share this one function, and it runs again for each subscription, so
    // anything it captures is shared between subscribers.
    explicit Observable(SubscribeFn fn) : _fn(std::make_shared<SubscribeFn>(std::move(fn))) {}

    // Any callable taking a value; its own type is kept, so a delivery calls it directly.
    template <class F = std::function<void(const T&)>>
        requires std::invocable<F&, const T&>
    Disposable Subscribe(F onNext, std::function<void()> onCompleted = {},
                         std::function<void(std::exception_ptr)> onError = {}) const;
    Disposable Subscribe(ObserverPtr<T> observer) const;

    Observable Where(std::function<bool(const T&)> pred) const;
    template <class F>
    auto Select(F f) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>>;
    Observable<Unit> AsUnitObservable() const;
    // The first value (passing `pred`), then completion.
    Observable First(std::function<bool(const T&)> pred = {}) const;
    Observable Take(int count) const;
    Observable Skip(int count) const;
    Observable DistinctUntilChanged() const;
    // Every value again after `seconds`; completion after the last value.
    Observable Delay(float seconds, bool unscaled = false) const;
    // The last value of each burst, once `seconds` pass without another.
    Observable Throttle(float seconds, bool unscaled = false) const;
    // The first value, then nothing until `seconds` have passed.
    Observable ThrottleFirst(float seconds, bool unscaled = false) const;
    // Values of both streams; completes when both have.
    Observable Merge(Observable other) const;

private:
    struct Gate;
    // `sub` must point at something `gate` owns, since the gate's calls keep it as a plain
    // pointer.
    Disposable Open(std::shared_ptr<Gate> gate, Observer<T>* sub, detail::DirectCall<T> direct, Disposable handle) const;
    std::shared_ptr<const SubscribeFn> _fn;
};

namespace detail {
template <class T>
ObserverPtr<T> MakeObserver(std::function<void(const T&)> next, std::function<void()> completed,
                            std::function<void(std::exception_ptr)> error) {
    auto o = std::make_shared<Observer<T>>();
    o->onNext = std::move(next);
    o->onCompleted = std::move(completed);
    o->onError = std::move(error);
    return o;
}

// An operator's `down` is the gate made in Open, which has onError set, so in a chain of operators
// an unhandled error is logged once, at the last subscriber's gate.
template <class T>
void ForwardError(const ObserverPtr<T>& down, std::exception_ptr e) {
    if (down->onError) down->onError(e);
    else LogStreamError("stream", e);
}
}  // namespace detail

template <class T>
template <class F>
    requires std::invocable<F&, const T&>
Disposable Observable<T>::Subscribe(F onNext, std::function<void()> onCompleted,
                                    std::function<void(std::exception_ptr)> onError) const {
    Disposable handle = Disposable::Create({});
    if (!_fn) return handle;
    auto gate = std::make_shared<Gate>();
    gate->own.onNext = std::move(onNext);
    gate->own.onCompleted = std::move(onCompleted);
    gate->own.onError = std::move(onError);
    Observer<T>* sub = &gate->own;
    // Must come after onNext has reached its final place: CallFor returns a pointer to the
    // callable inside it, which a later move could leave dangling. If F is std::function itself,
    // the call goes through that function.
    auto direct = detail::CallFor<T, F>(sub->onNext);
    return Open(std::move(gate), sub, direct, std::move(handle));
}

// The gate: nothing reaches the subscriber once its handle is disposed or its owner is gone.
// It owns the handle's state and the subscriber (its own calls, or a shared observer); its calls
// hold plain pointers to them, so each fits in the call object without a heap block and a
// delivery follows few pointers.
template <class T>
struct Observable<T>::Gate : Observer<T> {
    // Shared with the subscriber's handle, so the state outlives a handle the caller drops;
    // dropping it does not end the subscription.
    std::shared_ptr<detail::DisposableState> st;
    ObserverPtr<T> observer;
    Observer<T> own;
};

template <class T>
Disposable Observable<T>::Subscribe(ObserverPtr<T> observer) const {
    Disposable handle = Disposable::Create({});
    if (!_fn) return handle;
    auto gate = std::make_shared<Gate>();
    Observer<T>* sub = observer.get();
    gate->observer = std::move(observer);
    return Open(std::move(gate), sub, {&detail::InvokeFunction<T>, &sub->onNext}, std::move(handle));
}

// Wires the gate, runs the subscribe function with it and ties the result to the handle. After
// this returns, the gate lives only as long as the source side holds it.
template <class T>
Disposable Observable<T>::Open(std::shared_ptr<Gate> gate, Observer<T>* sub, detail::DirectCall<T> direct,
                               Disposable handle) const {
    gate->st = handle.state();
    detail::DisposableState* st = gate->st.get();
    gate->direct = direct;
    gate->gate = st;
    gate->onNext = [st, sub](const T& v) {
        if (st->Live()) {
            if (sub->onNext) sub->onNext(v);
        } else {
            // The destruction of an owner is noticed here, at the next value, and disposing the
            // state also ends the upstream subscription.
            st->Dispose();
        }
    };
    gate->onCompleted = [st, sub] {
        // Liveness is read first because Live() is false after Dispose. Disposing before the call
        // means the subscriber finds its handle already closed inside onCompleted, and a second
        // completion does not get through.
        bool live = st->Live();
        st->Dispose();
        if (live && sub->onCompleted) sub->onCompleted();
    };
    gate->onError = [st, sub](std::exception_ptr e) {
        bool live = st->Live();
        st->Dispose();
        if (!live) return;
        if (sub->onError) sub->onError(e);
        else detail::LogStreamError("stream subscriber", e);
    };
    Disposable upstream = (*_fn)(ObserverPtr<T>(gate, gate.get()));
    // A source such as Return sends its value and completion inside the call above, when onDispose
    // is not set yet, so the upstream handle has to be disposed here or nothing would end it.
    if (st->disposed) upstream.Dispose();  // ended while subscribing (a first value, a completed source)
    else st->onDispose = [upstream]() mutable { upstream.Dispose(); };
    return handle;
}

template <class T>
Observable<T> Observable<T>::Where(std::function<bool(const T&)> pred) const {
    auto src = *this;
    return Observable([src, pred](ObserverPtr<T> down) {
        return src.Subscribe(detail::MakeObserver<T>(
            [down, pred](const T& v) {
                if (pred(v) && down->onNext) down->onNext(v);
            },
            [down] { if (down->onCompleted) down->onCompleted(); },
            [down](std::exception_ptr e) { detail::ForwardError(down, e); }));
    });
}

// The result type is decayed, so a function returning `const std::string&` gives a stream of
// std::string. Each subscription has its own copy of `f`, which may change its by-value captures.
template <class T>
template <class F>
auto Observable<T>::Select(F f) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> {
    using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
    auto src = *this;
    return Observable<U>([src, f](ObserverPtr<U> down) {
        return src.Subscribe(detail::MakeObserver<T>(
            [down, f](const T& v) mutable {
                if (down->onNext) down->onNext(f(v));
            },
            [down] { if (down->onCompleted) down->onCompleted(); },
            [down](std::exception_ptr e) { detail::ForwardError(down, e); }));
    });
}

template <class T>
Observable<Unit> Observable<T>::AsUnitObservable() const {
    return Select([](const T&) { return Unit{}; });
}

template <class T>
Observable<T> Observable<T>::First(std::function<bool(const T&)> pred) const {
    auto src = *this;
    return Observable([src, pred](ObserverPtr<T> down) {
        auto done = std::make_shared<bool>(false);
        return src.Subscribe(detail::MakeObserver<T>(
            [down, pred, done](const T& v) {
                // The flag is set before the value goes down, so a value published from inside the
                // subscriber's own onNext is ignored. With the predicate v > 2, the values 1, 3, 5
                // deliver 3, then completion.
                if (*done || (pred && !pred(v))) return;
                *done = true;
                if (down->onNext) down->onNext(v);
                if (down->onCompleted) down->onCompleted();
            },
            [down, done] {
                // A source that ends without a match gives completion and no value; after a match
                // the value call completes instead.
                if (!*done && down->onCompleted) down->onCompleted();
            },
            [down](std::exception_ptr e) { detail::ForwardError(down, e); }));
    });
}

template <class T>
Observable<T> Observable<T>::Take(int count) const {
    if (count <= 0)
        return Observable([](ObserverPtr<T> down) {
            if (down->onCompleted) down->onCompleted();
            return Disposable{};
        });
    auto src = *this;
    return Observable([src, count](ObserverPtr<T> down) {
        auto left = std::make_shared<int>(count);
        return src.Subscribe(detail::MakeObserver<T>(
            [down, left](const T& v) {
                if (*left <= 0) return;
                // Counted before delivery, so a value published from inside onNext sees the
                // reduced count. Take(2) over 7, 8, 9 delivers 7 and 8 and completes right after
                // 8.
                --*left;
                if (down->onNext) down->onNext(v);
                if (*left == 0 && down->onCompleted) down->onCompleted();
            },
            [down, left] {
                if (*left > 0 && down->onCompleted) down->onCompleted();
            },
            [down](std::exception_ptr e) { detail::ForwardError(down, e); }));
    });
}

template <class T>
Observable<T> Observable<T>::Skip(int count) const {
    auto src = *this;
    return Observable([src, count](ObserverPtr<T> down) {
        auto left = std::make_shared<int>(count);
        return src.Subscribe(detail::MakeObserver<T>(
            [down, left](const T& v) {
                // Skip(2) over 5, 6, 7 delivers only 7; a count of zero or less drops nothing.
                if (*left > 0) {
                    --*left;
                    return;
                }
                if (down->onNext) down->onNext(v);
            },
            [down] { if (down->onCompleted) down->onCompleted(); },
            [down](std::exception_ptr e) { detail::ForwardError(down, e); }));
    });
}

template <class T>
Observable<T> Observable<T>::DistinctUntilChanged() const {
    auto src = *this;
    return Observable([src](ObserverPtr<T> down) {
        // Empty until the first value, which therefore passes. Only neighbours are compared: 1, 1,
        // 2, 1 comes out as 1, 2, 1.
        auto last = std::make_shared<std::optional<T>>();
        return src.Subscribe(detail::MakeObserver<T>(
            [down, last](const T& v) {
                if (*last && **last == v) return;
                *last = v;
                if (down->onNext) down->onNext(v);
            },
            [down] { if (down->onCompleted) down->onCompleted(); },
            [down](std::exception_ptr e) { detail::ForwardError(down, e); }));
    });
}

template <class T>
Observable<T> Observable<T>::Delay(float seconds, bool unscaled) const {
    auto src = *this;
    return Observable([src, seconds, unscaled](ObserverPtr<T> down) {
        auto timers = std::make_shared<CompositeDisposable>();
        Disposable up = src.Subscribe(detail::MakeObserver<T>(
            [down, timers, seconds, unscaled](const T& v) {
                // The timer's call copies the value, because `v` is a reference that need not
                // outlive this delivery.
                timers->Add(detail::Schedule(seconds, unscaled, [down, v] {
                    if (down->onNext) down->onNext(v);
                }));
            },
            [down, timers, seconds, unscaled] {
                // The end of the source does not touch `timers`, so values still waiting are
                // delivered. An error is forwarded without delay; it closes the gate, and waiting
                // values are dropped.
                timers->Add(detail::Schedule(seconds, unscaled, [down] {
                    if (down->onCompleted) down->onCompleted();
                }));
            },
            [down](std::exception_ptr e) { detail::ForwardError(down, e); }));
        // Both must go: disposing only `up` would leave the scheduled calls holding the
        // subscriber's gate until their timers ran.
        return Disposable::Create([up, timers]() mutable {
            up.Dispose();
            timers->Dispose();
        });
    });
}

template <class T>
Observable<T> Observable<T>::Throttle(float seconds, bool unscaled) const {
    auto src = *this;
    return Observable([src, seconds, unscaled](ObserverPtr<T> down) {
        auto pending = std::make_shared<Disposable>();
        Disposable up = src.Subscribe(detail::MakeObserver<T>(
            [down, pending, seconds, unscaled](const T& v) {
                // Each value cancels the one still waiting. With 0.5 seconds, values at 0, 0.2 and
                // 0.4 give only the third, at about 0.9. Completion is forwarded at once, and a
                // value still waiting then is not delivered.
                pending->Dispose();
                *pending = detail::Schedule(seconds, unscaled, [down, v] {
                    if (down->onNext) down->onNext(v);
                });
            },
            [down] { if (down->onCompleted) down->onCompleted(); },
            [down](std::exception_ptr e) { detail::ForwardError(down, e); }));
        return Disposable::Create([up, pending]() mutable {
            up.Dispose();
            pending->Dispose();
        });
    });
}

template <class T>
Observable<T> Observable<T>::ThrottleFirst(float seconds, bool unscaled) const {
    auto src = *this;
    return Observable([src, seconds, unscaled](ObserverPtr<T> down) {
        auto gate = std::make_shared<Disposable>();
        Disposable up = src.Subscribe(detail::MakeObserver<T>(
            [down, gate, seconds, unscaled](const T& v) {
                // An empty handle reads as disposed, so the first value passes. After that the
                // timer's handle must read as disposed once it has run. With 1 second, values at
                // 0, 0.4 and 1.2 deliver the first and third; a dropped value does not extend the
                // wait.
                if (!gate->IsDisposed()) return;
                *gate = detail::Schedule(seconds, unscaled, [] {});
                if (down->onNext) down->onNext(v);
            },
            [down] { if (down->onCompleted) down->onCompleted(); },
            [down](std::exception_ptr e) { detail::ForwardError(down, e); }));
        return Disposable::Create([up, gate]() mutable {
            up.Dispose();
            gate->Dispose();
        });
    });
}

template <class T>
Observable<T> Observable<T>::Merge(Observable other) const {
    auto a = *this;
    return Observable([a, other](ObserverPtr<T> down) {
        // Shared by both observers: 2, then 1 when one source ends, then 0, which completes. A
        // source that never completes keeps the merged stream open.
        auto open = std::make_shared<int>(2);
        auto make = [down, open] {
            return detail::MakeObserver<T>(
                [down](const T& v) { if (down->onNext) down->onNext(v); },
                [down, open] {
                    if (--*open == 0 && down->onCompleted) down->onCompleted();
                },
                [down](std::exception_ptr e) { detail::ForwardError(down, e); });
        };
        Disposable da = a.Subscribe(make());
        Disposable db = other.Subscribe(make());
        // An error from either source closes the gate, and this then ends the other subscription
        // too.
        return Disposable::Create([da, db]() mutable {
            da.Dispose();
            db.Dispose();
        });
    });
}

}  // namespace rx
