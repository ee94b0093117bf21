#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/detail/GL.h"

#include "engine/core/Refusals.h"
#include "engine/core/serialize/JsonInput.h"
#include "detail/PngDecode.h"

namespace engine {

void Texture::ApplySampler(unsigned target, bool hasMips) {
    GLint mag = _filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = _filter == FilterMode::Point ? GL_NEAREST
              : !hasMips ? GL_LINEAR
              : _filter == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    GLint wrap = _wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    _samplerDirty = false;
}

// ---- Texture2D ----

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipmaps) : _format(format), _mipmaps(mipmaps) {
    Resize(width, height);
}

Texture2D::~Texture2D() {
    if (_tex && _generation == Graphics::contextGeneration()) glDeleteTextures(1, &_tex);
}

void Texture2D::Resize(int width, int height) {
    _width = width > 0 ? width : 1;
    _height = height > 0 ? height : 1;
    _pixels.assign(static_cast<size_t>(_width) * _height * bytesPerPixel(), 255);
    Apply();
}

std::shared_ptr<Texture2D> Texture2D::LoadFromMemory(const uint8_t* bytes, size_t size, std::string* error) {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    std::string why;
    if (!detail::DecodePng(bytes, size, w, h, pixels, why)) {
        if (error) *error = why;
        return nullptr;
    }
    auto t = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32, true);
    t->_pixels = std::move(pixels);
    return t;
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path) {
    std::string full = path;
    if (!path.empty() && path[0] != '/' && Runtime::exists()) full = Runtime::Get().options().assetRoot + "/" + path;
    std::string text, why;
    std::shared_ptr<Texture2D> t;
    if (json_input::ReadFileText(full, detail::MAX_IMAGE_FILE_BYTES, text, why)) {
        t = LoadFromMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &why);
        if (!t) why = full + ": " + why;
    }
    if (!t) {
        Log::Errorf("Texture {}", why);
        Refusals::Note(full, why);
    }
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    static auto t = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::blackTexture() {
    static auto t = [] {
        auto b = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
        for (size_t i = 0; i < b->_pixels.size(); ++i) b->_pixels[i] = (i % 4 == 3) ? 255 : 0;
        return b;
    }();
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::softParticleTexture() {
    static auto t = [] {
        const int S = 64;
        auto b = std::make_shared<Texture2D>(S, S, TextureFormat::RGBA32, true);
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) {
                float dx = (x + 0.5f) / S * 2 - 1, dy = (y + 0.5f) / S * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = Mathf::Clamp01(1.0f - d);
                a = a * a * (3 - 2 * a);  // smooth falloff, brightest in the middle
                b->SetPixel(x, y, {1, 1, 1, a});
            }
        return b;
    }();
    return t;
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    size_t i = (static_cast<size_t>(y) * _width + x) * bytesPerPixel();
    auto b = [](float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    if (_format == TextureFormat::Alpha8) {
        _pixels[i] = b(c.a);
    } else {
        _pixels[i] = b(c.r); _pixels[i + 1] = b(c.g); _pixels[i + 2] = b(c.b); _pixels[i + 3] = b(c.a);
    }
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    size_t i = (static_cast<size_t>(y) * _width + x) * bytesPerPixel();
    if (_format == TextureFormat::Alpha8) return {1, 1, 1, _pixels[i] / 255.0f};
    return {_pixels[i] / 255.0f, _pixels[i + 1] / 255.0f, _pixels[i + 2] / 255.0f, _pixels[i + 3] / 255.0f};
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    float fx = Mathf::Clamp01(u) * _width - 0.5f, fy = Mathf::Clamp01(v) * _height - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color a = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(a, b, ty);
}

unsigned Texture2D::nativeTexture() {
    if (!Graphics::active()) return 0;
    if (_generation != Graphics::contextGeneration()) {
        _tex = 0;
        _uploaded = 0;
        _generation = Graphics::contextGeneration();
    }
    if (!_tex) {
        glGenTextures(1, &_tex);
        _samplerDirty = true;
    }
    glBindTexture(GL_TEXTURE_2D, _tex);
    if (_uploaded != _version) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
        // WebGL2 has no texture swizzle: an Alpha8 texture goes up as white RGBA with its alpha,
        // which samples the same (1, 1, 1, a).
        const bool swizzle = false;
        std::vector<uint8_t> expanded;
        if (_format == TextureFormat::Alpha8) {
            expanded.resize(_pixels.size() * 4, 255);
            for (size_t i = 0; i < _pixels.size(); ++i) expanded[i * 4 + 3] = _pixels[i];
        }
        const bool single = false;
        const uint8_t* data = _format == TextureFormat::Alpha8 ? expanded.data() : _pixels.data();
#else
        const bool swizzle = _format == TextureFormat::Alpha8;
        const bool single = _format == TextureFormat::Alpha8;
        const uint8_t* data = _pixels.data();
#endif
        GLenum internal = single ? GL_R8 : GL_RGBA8;
        GLenum fmt = single ? GL_RED : GL_RGBA;
        if (_texW == _width && _texH == _height && _uploaded)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, fmt, GL_UNSIGNED_BYTE, data);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), _width, _height, 0, fmt, GL_UNSIGNED_BYTE, data);
        _texW = _width;
        _texH = _height;
        if (swizzle) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        }
        if (_mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        _uploaded = _version;
    }
    if (_samplerDirty) ApplySampler(GL_TEXTURE_2D, _mipmaps);
    return _tex;
}

// ---- RenderTexture ----

namespace {
RenderTexture* g_active = nullptr;
struct Pooled {
    std::unique_ptr<RenderTexture> rt;
    bool inUse;
    int lastFrame;
};
std::vector<Pooled>& Pool() {
    static std::vector<Pooled> p;
    return p;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : _depthBits(depthBits), _format(format) {
    _width = width > 0 ? width : 1;
    _height = height > 0 ? height : 1;
}

RenderTexture::~RenderTexture() {
    if (g_active == this) g_active = nullptr;
    Release();
}

bool RenderTexture::IsCreated() const { return _fbo && _generation == Graphics::contextGeneration(); }

bool RenderTexture::Create() {
    if (!Graphics::active()) return false;
    if (IsCreated()) return true;
    _generation = Graphics::contextGeneration();
    GLint prevFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    glGenTextures(1, &_tex);
    glBindTexture(GL_TEXTURE_2D, _tex);
    if (_format == RenderTextureFormat::R8)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _width, _height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampler(GL_TEXTURE_2D, false);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _tex, 0);
    if (_depthBits > 0) {
        glGenRenderbuffers(1, &_depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, _width, _height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRb);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) Log::Errorf("RenderTexture {}x{}: framebuffer incomplete", _width, _height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | (_depthBits > 0 ? GL_DEPTH_BUFFER_BIT : 0));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
    return ok;
}

void RenderTexture::Release() {
    if (_generation && _generation == Graphics::contextGeneration()) {
        if (_fbo) glDeleteFramebuffers(1, &_fbo);
        if (_tex) glDeleteTextures(1, &_tex);
        if (_depthRb) glDeleteRenderbuffers(1, &_depthRb);
    }
    _fbo = _tex = _depthRb = 0;
    _generation = 0;
}

void RenderTexture::DiscardContents() {
    if (!IsCreated()) return;
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    GLenum att[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_FRAMEBUFFER, _depthBits > 0 ? 2 : 1, att);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prev));
}

unsigned RenderTexture::nativeTexture() {
    if (!Create()) return 0;
    glBindTexture(GL_TEXTURE_2D, _tex);
    if (_samplerDirty) ApplySampler(GL_TEXTURE_2D, false);
    return _tex;
}

unsigned RenderTexture::framebuffer() {
    if (!Create()) return 0;
    return _fbo;
}

RenderTexture* RenderTexture::active() { return g_active; }

void RenderTexture::SetActive(RenderTexture* rt) {
    g_active = rt;
    if (!Graphics::active()) return;
    if (rt) {
        glBindFramebuffer(GL_FRAMEBUFFER, rt->framebuffer());
        glViewport(0, 0, rt->width(), rt->height());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, Graphics::screenFramebuffer());
        glViewport(0, 0, Screen::width(), Screen::height());
    }
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBits, RenderTextureFormat format) {
    auto& pool = Pool();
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
    pool.push_back({std::make_unique<RenderTexture>(width, height, depthBits, format), true, frame});
    return pool.back().rt.get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* rt) {
    for (auto& p : Pool())
        if (p.rt.get() == rt) p.inUse = false;
}

}  // namespace engine
