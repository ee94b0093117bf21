#pragma once
// SceneUnloadWatch: a callback for every scene unload while started; the recorders stop on it.
#include <functional>

namespace hayfield {

class SceneUnloadWatch {
public:
    SceneUnloadWatch() = default;
    SceneUnloadWatch(const SceneUnloadWatch&) = delete;
    SceneUnloadWatch& operator=(const SceneUnloadWatch&) = delete;
    ~SceneUnloadWatch() { Stop(); }
    // Does nothing while already started.
    void Start(std::function<void()> onUnload);
    void Stop();

private:
    int _id = 0;
};

}  // namespace hayfield
