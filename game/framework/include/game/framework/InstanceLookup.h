#pragma once
// FindInstance<T>(): the live T of the loaded scenes, remembered per runtime, or nullptr.
// A "none" is remembered too, until the scenes change in a way that could bring one (T's lookup
// generation), so asking for an absent singleton every frame costs no scene walk.
#include <cstdint>

#include "engine/core/FindObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace hayfield {

namespace detail {
template <class T>
struct InstanceSlot {
    engine::Ref<T> instance;
    uint64_t absentAt = 0;
};
}  // namespace detail

template <class T>
T* FindInstance() {
    auto& s = engine::Runtime::Get().Service<detail::InstanceSlot<T>>();
    T* p = s.instance.get();
    if (p && !p->IsDestroying()) return p;
    if (!p && s.absentAt == engine::LookupGeneration<T>()) return nullptr;
    p = engine::FindObjectOfType<T>();
    s.instance = p;
    s.absentAt = p ? 0 : engine::LookupGeneration<T>();
    return p;
}

}  // namespace hayfield
