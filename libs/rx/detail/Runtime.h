#pragma once
// Internal to libs/rx: per-runtime pieces driven by the frame loop.
#include <functional>
#include <memory>
#include <vector>

#include "libs/rx/Disposable.h"
#include "libs/rx/detail/SubjectCore.h"

namespace rx::detail {

// Disposes AddTo subscriptions whose owner has gone, once per frame.
class Lifetimes {
public:
    static void Watch(const std::shared_ptr<DisposableState>& s);
    void Sweep();

private:
    std::vector<std::shared_ptr<DisposableState>> _watched;
};

// One-shot callbacks after a time, on game or unscaled time.
class Scheduler {
public:
    Disposable Add(float seconds, bool unscaled, std::function<void()> fn);
    void Tick();

private:
    struct Item {
        double due;
        bool unscaled;
        int frame;
        std::shared_ptr<DisposableState> state;
        std::function<void()> fn;
    };
    std::vector<Item> _items, _adding;
    bool _ticking = false;
};

struct FrameStreams {
    std::shared_ptr<SubjectCore<long>> update = std::make_shared<SubjectCore<long>>();
    std::shared_ptr<SubjectCore<long>> late = std::make_shared<SubjectCore<long>>();
};

}  // namespace rx::detail
