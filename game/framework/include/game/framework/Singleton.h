#pragma once
// Singleton<T>: a plain instance of T per runtime, made on first access and gone with the
// runtime. T derives from Singleton<T> and has a public parameterless constructor.
#include "engine/core/Runtime.h"

namespace hayfield {

template <class T>
class Singleton {
public:
    // The current runtime's instance.
    static T& I() { return engine::Runtime::Get().Service<T>(); }

protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
};

}  // namespace hayfield
