/*
 * Handles that run a clean-up function at most once. Copies of a Disposable share one state, so
 * disposing one ends them all. AddTo ties a handle to engine objects, which Lifetimes watches, or
 * to a group whose members end together.
 */
#include "libs/rx/Disposable.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "detail/Runtime.h"

namespace rx {

namespace detail {

bool DisposableState::OwnersLive() const {
    for (auto& o : owners) {
        engine::Object* p = o.get();
        if (!p || p->IsDestroying()) return false;
    }
    return true;
}

void DisposableState::Dispose() {
    if (disposed) return;
    // Set before the callback runs, so a callback that disposes the same handle again returns at
    // once. Moving the function out releases its captures after this one run.
    disposed = true;
    auto fn = std::move(onDispose);
    onDispose = nullptr;
    owners.clear();
    if (fn) fn();
}

}  // namespace detail

Disposable Disposable::Create(std::function<void()> onDispose) {
    Disposable d;
    d._state = std::make_shared<detail::DisposableState>();
    d._state->onDispose = std::move(onDispose);
    return d;
}

void Disposable::Dispose() {
    if (_state) _state->Dispose();
}

bool Disposable::IsDisposed() const { return !_state || _state->disposed; }

Disposable& Disposable::AddTo(engine::Component* owner) {
    if (!_state || _state->disposed) return *this;
    if (!owner) {
        Dispose();  // tied to nothing that lives: ends at once
        return *this;
    }
    // Owners add up, and OwnersLive() fails as soon as one of them is gone.
    _state->owners.emplace_back(owner);
    _state->owned = true;
    detail::Lifetimes::Watch(_state);
    return *this;
}

Disposable& Disposable::AddTo(engine::GameObject* owner) {
    if (!_state || _state->disposed) return *this;
    if (!owner) {
        Dispose();
        return *this;
    }
    _state->owners.emplace_back(owner);
    _state->owned = true;
    detail::Lifetimes::Watch(_state);
    return *this;
}

Disposable& Disposable::AddTo(CompositeDisposable& group) {
    group.Add(*this);
    return *this;
}

void CompositeDisposable::Add(Disposable d) {
    if (_disposed) {
        d.Dispose();
        return;
    }
    std::erase_if(_items, [](const Disposable& x) { return x.IsDisposed(); });
    _items.push_back(std::move(d));
}

void CompositeDisposable::Dispose() {
    // Set before Clear(), so a handle added by one of its callbacks is disposed at once.
    _disposed = true;
    Clear();
}

void CompositeDisposable::Clear() {
    // Taken out first, so a callback that adds to the group does not disturb the loop.
    auto items = std::move(_items);
    _items.clear();
    for (auto& d : items) d.Dispose();
}

}  // namespace rx
