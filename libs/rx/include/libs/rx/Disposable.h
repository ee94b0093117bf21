#pragma once
// Disposables: the handle a subscription returns. Dispose ends it; AddTo ties it to an object's
// lifetime (it ends when the object is destroyed, and nothing is delivered to it after that).
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace rx {

class CompositeDisposable;

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

namespace detail {
struct DisposableState {
    // What Live() reads comes first, on one cache line.
    bool disposed = false;
    bool owned = false;  // owners were added
    std::vector<engine::Ref<engine::Object>> owners;
    std::function<void()> onDispose;
    // Live without looking further: not disposed and tied to no owner.
    bool Plain() const { return !(disposed | owned); }
    // Live: not disposed and every owner still there (not destroyed, not being destroyed).
    bool Live() const {
        if (Plain()) [[likely]] return true;
        return !disposed && OwnersLive();
    }
    bool OwnersLive() const;
    void Dispose();
};
}  // namespace detail

class Disposable final : public IDisposable {
public:
    // An empty handle: Dispose does nothing, IsDisposed is true.
    Disposable() = default;
    static Disposable Create(std::function<void()> onDispose);
    static Disposable Empty() { return {}; }

    void Dispose() override;
    bool IsDisposed() const;
    // Ends this subscription when `owner` is destroyed (checked at every delivery).
    Disposable& AddTo(engine::Component* owner);
    Disposable& AddTo(engine::GameObject* owner);
    Disposable& AddTo(CompositeDisposable& group);

    // Internal: the shared state operators gate deliveries on.
    const std::shared_ptr<detail::DisposableState>& state() const { return _state; }

private:
    std::shared_ptr<detail::DisposableState> _state;
};

class CompositeDisposable final : public IDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() override = default;

    // Adds a handle; once this group is disposed, added handles are disposed at once.
    void Add(Disposable d);
    void Dispose() override;
    // Disposes the current handles and stays usable.
    void Clear();
    bool IsDisposed() const { return _disposed; }
    int Count() const { return static_cast<int>(_items.size()); }

private:
    std::vector<Disposable> _items;
    bool _disposed = false;
};

}  // namespace rx
