/*
 * Keeps a value and a subject together in one shared core. A write stores the value and then emits
 * it through the subject; streams and read-only views hold the same core, so they stay usable
 * after the property object is gone. Destroying the property sends no completion.
 */
#pragma once
// ReactiveProperty<T>: a value that notifies its subscribers when it changes (compared with ==).
// A new subscriber receives the current value first.
#include <concepts>
#include <functional>
#include <memory>

#include "libs/rx/ReadOnlyReactiveProperty.h"

namespace rx {

template <class T>
class ReactiveProperty {
public:
    ReactiveProperty() : _core(std::make_shared<detail::PropertyCore<T>>()) {}
    explicit ReactiveProperty(T initial) : ReactiveProperty() { _core->value = std::move(initial); }
    // A copy would share the core, so writing to one would change the other.
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& Value() const { return _core->value; }
    // Notifies, synchronously, only when the value differs from the current one.
    void SetValue(T v) {
        if (_core->value == v) return;
        // Stored before emitting, so a subscriber that reads Value() during the call sees the new
        // value.
        _core->value = std::move(v);
        _core->subject->Emit(_core->value);
    }
    // Skips the comparison: forcing 3 onto a property that holds 3 still emits 3.
    void SetValueAndForceNotify(T v) {
        _core->value = std::move(v);
        _core->subject->Emit(_core->value);
    }

    ReadOnlyReactiveProperty<T> AsReadOnly() const { return ReadOnlyReactiveProperty<T>(_core); }
    operator ReadOnlyReactiveProperty<T>() const { return AsReadOnly(); }
    Observable<T> AsObservable() const { return detail::PropertyStream(_core); }
    operator Observable<T>() const { return AsObservable(); }
    template <class F = std::function<void(const T&)>>
        requires std::invocable<F&, const T&>
    Disposable Subscribe(F onNext, std::function<void()> onCompleted = {}) const {
        return AsObservable().Subscribe(std::move(onNext), std::move(onCompleted));
    }
    Observable<T> Where(std::function<bool(const T&)> pred) const { return AsObservable().Where(std::move(pred)); }
    bool HasObservers() const { return _core->subject->HasObservers(); }

private:
    std::shared_ptr<detail::PropertyCore<T>> _core;
};

}  // namespace rx
