#pragma once
// RenderTexture: a colour target with an optional depth buffer that cameras and blits draw into.
#include <memory>

#include "engine/gpu/Texture.h"
#include "engine/render/Texture.h"

namespace engine {

enum class RenderTextureFormat { ARGB32, R8 };

class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24, RenderTextureFormat format = RenderTextureFormat::ARGB32);
    ~RenderTexture() override;
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    // Pooled textures for one frame's passes; give each back with ReleaseTemporary.
    static RenderTexture* GetTemporary(int width, int height, int depthBits = 0,
                                       RenderTextureFormat format = RenderTextureFormat::ARGB32);
    static void ReleaseTemporary(RenderTexture* rt);
    // The target draws go to; nullptr is the screen (the window or the offscreen back buffer).
    static RenderTexture* active();
    static void SetActive(RenderTexture* rt);

    int depth() const { return _depthBits; }
    RenderTextureFormat format() const { return _format; }
    bool IsCreated() const;
    bool Create();
    // Frees the GL storage; the next use creates it again (contents lost).
    void Release();
    // The contents are not needed any more (lets the GPU skip storing them).
    void DiscardContents();

    unsigned nativeTexture() override;
    unsigned framebuffer();

private:
    int _depthBits;
    RenderTextureFormat _format;
    gpu::Texture _color;
    gpu::Framebuffer _fbo;
    gpu::Renderbuffer _depth;
};

}  // namespace engine
