#pragma once
// FrameFences: keeps at most a few presented frames queued on the GPU. Without it a fast CPU
// queues frame after frame on a slow renderer and the driver's command memory grows unbounded.
#include <deque>

namespace engine {

class FrameFences {
public:
    explicit FrameFences(int maxInFlight = 2) : _max(maxInFlight) {}
    ~FrameFences();
    // After the frame's last command: fences it, waits for the oldest once too many are queued.
    void EndFrame();
    // Forgets the fences (the context is going away).
    void Clear();

private:
    int _max;
    std::deque<void*> _fences;
};

}  // namespace engine
