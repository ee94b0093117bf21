#pragma once
// FrameFences: keeps at most a few passes (what is drawn to one framebuffer, see gpu::PassPacer)
// queued on the GPU. Without it a fast CPU queues frame after frame on a slow renderer and the
// driver's command memory grows unbounded. Counting passes rather than frames bounds that memory
// even in frames that draw to more than one framebuffer (a shadow map, then the screen). The
// wait comes just before the next pass's first command, so the CPU's update of the next frame
// still overlaps the GPU.
//
// One queued pass is the default: the CPU builds a pass while the GPU draws the one before, which
// is all the overlap there is to have (a second queued pass bought no frame rate, on two cores or
// fifteen). A binning renderer keeps each queued pass's binned work in a slot of its own until it
// reuses that slot, and makes a new slot whenever every one it has is still queued; slots are
// never given back. With one pass queued it needs two slots at most, and it makes the second in
// the first frames, as soon as a pass starts while the one before is still being drawn (nearly
// every pass does). With two, a third slot (a whole pass's bins, about 12 MB at level 20,
// 540x960) appeared only once the GPU first fell two passes behind, which could be minutes in.
#include <deque>

#include "engine/gpu/Device.h"

namespace engine {

class FrameFences final : public gpu::PassPacer {
public:
    explicit FrameFences(int maxQueued = 1) : _max(maxQueued) {}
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
