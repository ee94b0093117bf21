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
// Warm-up recording: a draw that is recorded instead of sent. What the warm-up knows of a context
// (its shared-context threads, the textures made in it) goes with the context.
void RecordDraw(bool instanced, int indexCount);
void ResetWarmUp();
// The textures' storage as the layer made it (GLES 3.0 cannot ask a texture for its size).
void TextureImage(unsigned texture, int level, unsigned internalFormat, int width, int height);
void TextureMipmaps(unsigned texture);
void TextureDeleted(unsigned texture);
}  // namespace engine::gpu::internal
