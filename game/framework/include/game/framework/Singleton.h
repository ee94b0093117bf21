#pragma once
// Singleton<T>: a plain process-wide instance of T, made on first access and never replaced.
// T derives from Singleton<T> and has a public parameterless constructor.
namespace hayfield {

template <class T>
class Singleton {
public:
    // The one instance.
    static T& I() {
        static T instance;
        return instance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
};

}  // namespace hayfield
