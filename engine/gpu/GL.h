#pragma once
// GLES 3.0 entry points, for the GPU layer's own sources only.
#include <GLES3/gl3.h>

#include <cstddef>

#include "engine/gpu/Device.h"

namespace engine::gpu::internal {
// The program in use, part of the current context's record.
void UseProgram(unsigned program);
void ProgramDeleted(unsigned program);
// Sends all of `state` (and what the engine keeps fixed) to the context current on this thread.
void SendState(const RenderState& state);
// The state as last applied to the attached context; false when it is not known.
bool StateKnown();
// Warm-up recording: a draw that is recorded instead of sent; the shared-context runner goes
// with the context.
void RecordDraw(bool instanced, int indexCount, size_t firstIndex);
void ResetSharedContextRunner();
}  // namespace engine::gpu::internal
