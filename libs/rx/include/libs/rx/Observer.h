#pragma once
// Observer<T>: the three calls a stream makes to a subscriber. Unit is the value of streams
// that only say "now".
#include <exception>
#include <functional>
#include <memory>

namespace rx {

namespace detail {
struct DisposableState;
}

struct Unit {
    friend constexpr bool operator==(Unit, Unit) { return true; }
};

template <class T>
struct Observer {
    std::function<void(const T&)> onNext;
    std::function<void()> onCompleted;
    std::function<void(std::exception_ptr)> onError;  // unset: the error is logged
    // Set by a subscription's gate: while `gate` is live a subject may call `*direct` (the
    // subscriber's own onNext) itself, one call per value instead of two.
    const std::function<void(const T&)>* direct = nullptr;
    const detail::DisposableState* gate = nullptr;
};

template <class T>
using ObserverPtr = std::shared_ptr<Observer<T>>;

}  // namespace rx
