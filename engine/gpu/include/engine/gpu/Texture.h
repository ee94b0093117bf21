#pragma once
// 2D textures, renderbuffers and framebuffers.
#include "engine/gpu/Handle.h"

namespace engine::gpu {

enum class PixelFormat : uint8_t { RGBA8, R8, Depth24, Depth32F };
enum class Filter : uint8_t { Nearest, Linear, LinearMipNearest, LinearMipLinear };
enum class Wrap : uint8_t { Repeat, Clamp };

class Texture final : public Handle {
public:
    Texture() = default;
    ~Texture();
    void Release();
    // Binds it to the active unit; true when it was just made in this context (no contents yet).
    bool Bind();
    // New storage of `format` (tightly packed rows, bottom first; pixels may be null). Binds it.
    void Image(PixelFormat format, int width, int height, const void* pixels, int level = 0);
    // Overwrites the whole storage (same size and format). Binds it.
    void SubImage(PixelFormat format, int width, int height, const void* pixels);
    void GenerateMipmaps();
    void SetSampler(Filter min, Filter mag, Wrap wrap);
    // Sampled through sampler2DShadow: a depth compare (less or equal) instead of the value.
    void SetDepthCompare();
    // Samples as (1, 1, 1, red): single-channel masks and atlases.
    void SwizzleRedToAlpha();
};

class Renderbuffer final : public Handle {
public:
    Renderbuffer() = default;
    ~Renderbuffer();
    void Release();
    void Storage(PixelFormat format, int width, int height, int samples = 0);
};

class Framebuffer final : public Handle {
public:
    Framebuffer() = default;
    ~Framebuffer();
    void Release();
    // Binds it (made on first use in this context).
    void Bind();
    void AttachColor(Texture& t);
    void AttachDepth(Texture& t);
    void AttachDepth(Renderbuffer& r);
    // A depth-only target: no colour is drawn or read.
    void NoColor();
    // Bound and complete.
    bool Complete();
    // The contents are not needed any more (a tiled GPU skips storing them).
    void Invalidate(bool color, bool depth);
};

}  // namespace engine::gpu
