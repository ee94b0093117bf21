/*
 * Puts a GL fence after each pass and, before a new one starts, waits until no more than the
 * allowed number remain.
 */
#include "FrameFences.h"

#include <GLES3/gl3.h>

namespace engine {

FrameFences::~FrameFences() { Clear(); }

void FrameFences::Attach() { gpu::SetPassPacer(this); }

void FrameFences::EndFrame() {
    gpu::EndPass();
    glFlush();
}

void FrameFences::PassEnded() { _fences.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)); }

void FrameFences::PassStarting() {
    // With _max at 1, one pending fence passes without a wait; a second makes the oldest be waited
    // for.
    while (static_cast<int>(_fences.size()) > _max) {
        auto sync = static_cast<GLsync>(_fences.front());
        _fences.pop_front();
        if (!sync) continue;
        // A second at most: a lost device must not hang the game.
        glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000ull);
        glDeleteSync(sync);
    }
}

void FrameFences::Clear() {
    for (void* s : _fences)
        if (s) glDeleteSync(static_cast<GLsync>(s));
    _fences.clear();
}

}  // namespace engine
