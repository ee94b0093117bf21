#pragma once
// GLES 3.0 entry points, for the GPU layer's own sources only.
#include <GLES3/gl3.h>

namespace engine::gpu::internal {
// The program in use, part of the current context's record.
void UseProgram(unsigned program);
void ProgramDeleted(unsigned program);
}  // namespace engine::gpu::internal
