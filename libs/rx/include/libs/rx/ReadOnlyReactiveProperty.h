#pragma once
// ReadOnlyReactiveProperty<T>: the read-only view of a ReactiveProperty<T>; it shares the value.
#include <concepts>
#include <functional>
#include <memory>

#include "libs/rx/Observable.h"

namespace rx {

namespace detail {
template <class T>
struct PropertyCore {
    T value{};
    std::shared_ptr<SubjectCore<T>> subject = std::make_shared<SubjectCore<T>>();
};

template <class T>
Observable<T> PropertyStream(const std::shared_ptr<PropertyCore<T>>& core) {
    return Observable<T>([core](ObserverPtr<T> o) {
        // The current value comes first, then every change.
        T current = core->value;
        if (o->onNext) o->onNext(current);
        return core->subject->Add(std::move(o));
    });
}
}  // namespace detail

template <class T>
class ReadOnlyReactiveProperty {
public:
    ReadOnlyReactiveProperty() : _core(std::make_shared<detail::PropertyCore<T>>()) {}
    explicit ReadOnlyReactiveProperty(std::shared_ptr<detail::PropertyCore<T>> core) : _core(std::move(core)) {}

    const T& Value() const { return _core->value; }
    // A new subscriber gets the current value first, then each change.
    Observable<T> AsObservable() const { return detail::PropertyStream(_core); }
    operator Observable<T>() const { return AsObservable(); }
    template <class F = std::function<void(const T&)>>
        requires std::invocable<F&, const T&>
    Disposable Subscribe(F onNext, std::function<void()> onCompleted = {}) const {
        return AsObservable().Subscribe(std::move(onNext), std::move(onCompleted));
    }
    Observable<T> Where(std::function<bool(const T&)> pred) const { return AsObservable().Where(std::move(pred)); }

private:
    std::shared_ptr<detail::PropertyCore<T>> _core;
};

}  // namespace rx
