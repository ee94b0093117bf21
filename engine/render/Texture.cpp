/*
 * Translates filter and wrap settings into GPU sampler state. Without mipmaps, minifying must use
 * a filter that reads the base level only, or the texture would count as incomplete.
 */
#include "engine/render/Texture.h"

#include "engine/gpu/Texture.h"

namespace engine {

void Texture::ApplySampler(gpu::Texture& texture, bool hasMips) {
    gpu::Filter mag = _filter == FilterMode::Point ? gpu::Filter::Nearest : gpu::Filter::Linear;
    gpu::Filter min = _filter == FilterMode::Point ? gpu::Filter::Nearest
                    : !hasMips ? gpu::Filter::Linear
                    : _filter == FilterMode::Trilinear ? gpu::Filter::LinearMipLinear : gpu::Filter::LinearMipNearest;
    texture.SetSampler(min, mag, _wrap == WrapMode::Repeat ? gpu::Wrap::Repeat : gpu::Wrap::Clamp);
    _samplerDirty = false;
}

}  // namespace engine
