#pragma once
// Observer<T>: the three calls a stream makes to a subscriber. Unit is the value of streams
// that only say "now".
#include <exception>
#include <functional>
#include <memory>

namespace rx {

namespace detail {
struct DisposableState;

// A subscriber's onNext as a plain function over the callable it runs, so a subject makes one
// indirect call per value and no more.
template <class T>
struct DirectCall {
    void (*invoke)(void* target, const T& v) = nullptr;
    void* target = nullptr;
};

template <class T, class F>
void InvokeTarget(void* f, const T& v) {
    (void)(*static_cast<F*>(f))(v);
}
template <class T>
void InvokeFunction(void* f, const T& v) {
    const auto& fn = *static_cast<const std::function<void(const T&)>*>(f);
    if (fn) fn(v);
}
// The call for `fn`, typed as `F` where `fn` holds one (no second call through the function's
// own invoker).
template <class T, class F>
DirectCall<T> CallFor(std::function<void(const T&)>& fn) {
    if (F* f = fn.template target<F>()) return {&InvokeTarget<T, F>, f};
    return {&InvokeFunction<T>, &fn};
}
}  // namespace detail

struct Unit {
    friend constexpr bool operator==(Unit, Unit) { return true; }
};

template <class T>
struct Observer {
    std::function<void(const T&)> onNext;
    std::function<void()> onCompleted;
    std::function<void(std::exception_ptr)> onError;  // unset: the error is logged
    // Set by a subscription's gate: while `gate` is live a subject may make `direct` (the
    // subscriber's own onNext) itself, one call per value instead of two.
    detail::DirectCall<T> direct;
    const detail::DisposableState* gate = nullptr;
};

template <class T>
using ObserverPtr = std::shared_ptr<Observer<T>>;

}  // namespace rx
