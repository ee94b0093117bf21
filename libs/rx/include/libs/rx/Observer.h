#pragma once
// Observer<T>: the three calls a stream makes to a subscriber. Unit is the value of streams
// that only say "now".
#include <exception>
#include <functional>
#include <memory>

namespace rx {

struct Unit {
    friend constexpr bool operator==(Unit, Unit) { return true; }
};

template <class T>
struct Observer {
    std::function<void(const T&)> onNext;
    std::function<void()> onCompleted;
    std::function<void(std::exception_ptr)> onError;  // unset: the error is logged
};

template <class T>
using ObserverPtr = std::shared_ptr<Observer<T>>;

}  // namespace rx
