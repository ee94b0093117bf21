/*
 * Wraps an offscreen colour image with optional depth, and pools such targets for short use. GPU
 * objects are made lazily: nativeTexture, framebuffer and SetActive all end up in Create, so a
 * texture can be constructed before there is a device. The active target and the pool live in the
 * RenderContext.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/gpu/Device.h"
#include "detail/RenderContext.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : _depthBits(depthBits), _format(format) {
    // A size of zero or less becomes 1.
    _width = width > 0 ? width : 1;
    _height = height > 0 ? height : 1;
}

RenderTexture::~RenderTexture() {
    // Without this, active() would go on returning a pointer to the destroyed texture.
    if (auto* ctx = detail::RenderContext::Find(); ctx && ctx->activeTarget == this) ctx->activeTarget = nullptr;
    Release();
}

bool RenderTexture::IsCreated() const { return _fbo.live(); }

bool RenderTexture::Create() {
    if (!gpu::active()) return false;
    if (IsCreated()) return true;
    // Creation may happen in the middle of drawing to another target, so the binding is saved here
    // and put back at the end.
    const unsigned previous = gpu::boundFramebuffer();
    _color.Image(_format == RenderTextureFormat::R8 ? gpu::PixelFormat::R8 : gpu::PixelFormat::RGBA8, _width, _height, nullptr);
    ApplySampler(_color, false);
    _fbo.AttachColor(_color);
    if (_depthBits > 0) {
        _depth.Storage(gpu::PixelFormat::Depth24, _width, _height);
        _fbo.AttachDepth(_depth);
    }
    bool ok = _fbo.Complete();
    if (!ok) Log::Errorf("RenderTexture {}x{}: framebuffer incomplete", _width, _height);
    // New targets start as transparent black with depth at the far value 1; this must run before
    // the old framebuffer is bound again.
    const float clear[4] = {0, 0, 0, 0};
    gpu::Clear(true, clear, _depthBits > 0, 1.0f);
    gpu::BindFramebuffer(previous);
    return ok;
}

void RenderTexture::Release() {
    _fbo.Release();
    _color.Release();
    _depth.Release();
}

void RenderTexture::DiscardContents() {
    if (IsCreated()) _fbo.Invalidate(true, _depthBits > 0);
}

unsigned RenderTexture::nativeTexture() {
    if (!Create()) return 0;
    _color.Bind();
    if (_samplerDirty) ApplySampler(_color, false);
    return _color.name();
}

unsigned RenderTexture::framebuffer() {
    if (!Create()) return 0;
    return _fbo.name();
}

RenderTexture* RenderTexture::active() {
    auto* ctx = detail::RenderContext::Find();
    return ctx ? ctx->activeTarget : nullptr;
}

void RenderTexture::SetActive(RenderTexture* rt) {
    // Recorded even without a device, so active() still reports the target.
    detail::RenderContext::Get().activeTarget = rt;
    if (!gpu::active()) return;
    if (rt) {
        gpu::BindFramebuffer(rt->framebuffer());
        // The viewport is not part of a framebuffer's state, so it is set on each switch.
        gpu::Viewport(0, 0, rt->width(), rt->height());
    } else {
        gpu::BindFramebuffer(gpu::screenFramebuffer());
        gpu::Viewport(0, 0, Screen::width(), Screen::height());
    }
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBits, RenderTextureFormat format) {
    // Only an exact match in size, depth and format is reused. One handed out at frame 100 and
    // since released can be dropped from frame 131 on, when a request finds no match.
    auto& pool = detail::RenderContext::Get().targets;
    int frame = Time::frameCount();
    for (auto& p : pool)
        if (!p.inUse && p.rt->width() == width && p.rt->height() == height && p.rt->depth() == depthBits &&
            p.rt->format() == format) {
            p.inUse = true;
            p.lastFrame = frame;
            return p.rt.get();
        }
    // Textures unused for a while are dropped so size changes do not pile up.
    for (size_t i = pool.size(); i-- > 0;)
        if (!pool[i].inUse && frame - pool[i].lastFrame > 30) pool.erase(pool.begin() + static_cast<long>(i));
    // The pool holds owning pointers, so textures already handed out stay put when the vector
    // grows or shifts.
    pool.push_back({std::make_unique<RenderTexture>(width, height, depthBits, format), true, frame});
    return pool.back().rt.get();
}

// Only marks the entry as free; its pixels stay, and a pointer that is not in the pool changes
// nothing.
void RenderTexture::ReleaseTemporary(RenderTexture* rt) {
    for (auto& p : detail::RenderContext::Get().targets)
        if (p.rt.get() == rt) p.inUse = false;
}

}  // namespace engine
