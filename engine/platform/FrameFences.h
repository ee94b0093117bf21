#pragma once
// FrameFences: keeps at most a few passes (what is drawn to one framebuffer, see gpu::PassPacer)
// queued on the GPU. Without it a fast CPU queues frame after frame on a slow renderer and the
// driver's command memory grows unbounded. Counting passes rather than frames bounds that memory
// even in frames that draw to more than one framebuffer (a shadow map, then the screen): a
// software renderer keeps each queued pass's binned work until it reuses its slot, so the slots
// it ever makes stay filled. The wait comes just before the next pass's first command, so the
// CPU's update of the next frame still overlaps the GPU.
#include <deque>

#include "engine/gpu/Device.h"

namespace engine {

class FrameFences final : public gpu::PassPacer {
public:
    explicit FrameFences(int maxQueued = 2) : _max(maxQueued) {}
    ~FrameFences();
    // Paces the current context's passes (call with the context attached).
    void Attach();
    // After the frame's last command (the present): ends its last pass and flushes.
    void EndFrame();
    // Forgets the fences (the context is going away).
    void Clear();
    // Passes fenced and not yet waited for.
    int queued() const { return static_cast<int>(_fences.size()); }

    void PassEnded() override;
    void PassStarting() override;

private:
    int _max;
    std::deque<void*> _fences;
};

}  // namespace engine
