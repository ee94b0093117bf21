/*
 * Hands values, completion and errors to a shared observer list, and adds subscribers to that list
 * through the Observable built by AsObservable. Each such Observable holds its own reference to
 * the list, so it can outlive the Subject it came from. The Subject itself cannot be copied.
 */
#pragma once
// Subject<T>: a stream its owner pushes values into. Expose it read-only as AsObservable().
#include <concepts>
#include <exception>
#include <functional>
#include <memory>

#include "libs/rx/Observable.h"

namespace rx {

template <class T>
class Subject {
public:
    Subject() : _core(std::make_shared<detail::SubjectCore<T>>()) {}
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    // Delivers `v` to every current subscriber, in subscription order, before returning.
    void OnNext(const T& v) { _core->Emit(v); }
    // Ends the stream for good: later values are dropped, and whoever subscribes afterwards gets
    // onCompleted at once and an empty Disposable.
    void OnCompleted() { _core->Complete(); }
    void OnError(std::exception_ptr e) { _core->Error(e); }

    Observable<T> AsObservable() const {
        std::shared_ptr<detail::SubjectCore<T>> core = _core;
        return Observable<T>([core](ObserverPtr<T> o) { return core->Add(std::move(o)); });
    }
    operator Observable<T>() const { return AsObservable(); }
    template <class F = std::function<void(const T&)>>
        requires std::invocable<F&, const T&>
    Disposable Subscribe(F onNext, std::function<void()> onCompleted = {},
                         std::function<void(std::exception_ptr)> onError = {}) const {
        return AsObservable().Subscribe(std::move(onNext), std::move(onCompleted), std::move(onError));
    }
    bool HasObservers() const { return _core->HasObservers(); }
    int ObserverCount() const { return _core->ObserverCount(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> _core;
};

}  // namespace rx
