#pragma once
// Ref<T>: a weak handle to an Object that reads empty once the target is destroyed.
#include <cstddef>
#include <memory>
#include <typeinfo>

#include "engine/core/Object.h"

namespace engine {

[[noreturn]] void ThrowNullReference(const std::type_info& type);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : _ptr(p) {
        if (p) _life = p->life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return (_life && _life->alive) ? _ptr : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        if (!p) ThrowNullReference(typeid(T));
        return p;
    }
    T& operator*() const { return *operator->(); }
    // True when the Ref was set to an object that has since been destroyed.
    bool expired() const { return _life && !_life->alive; }
    void reset() { _ptr = nullptr; _life.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* _ptr = nullptr;
    std::shared_ptr<detail::Life> _life;
};

}  // namespace engine
