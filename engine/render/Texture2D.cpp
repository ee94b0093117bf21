/*
 * Keeps a texture's pixels in main memory and copies them to the GPU when they are next needed for
 * drawing. Loading, SetPixel and the built-in textures work on _pixels alone; nativeTexture
 * compares _version with _uploaded, sends the pixels and their mip levels if they differ, then
 * applies the sampler settings. Because the pixels are kept, a texture can be built again in a new
 * graphics context. The built-in textures are made on first use and held by the render context.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Refusals.h"
#include "engine/core/Resources.h"
#include "engine/core/serialize/JsonInput.h"
#include "engine/gpu/Device.h"
#include "detail/MipChain.h"
#include "detail/PngDecode.h"
#include "detail/RenderContext.h"

namespace engine {

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipmaps) : _format(format), _mipmaps(mipmaps) {
    Resize(width, height);
}

void Texture2D::Resize(int width, int height) {
    _width = width > 0 ? width : 1;
    _height = height > 0 ? height : 1;
    // Old contents are dropped and every byte becomes 255: opaque white, or full alpha for Alpha8.
    // whiteTexture relies on this fill.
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
    // Replaces the constructor's white fill. Nothing has been uploaded from this new object yet,
    // so the first nativeTexture call sends these pixels.
    t->_pixels = std::move(pixels);
    return t;
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path) {
    std::string full = path;
    // A path without a leading slash is taken from the asset root; an empty one is passed on as it
    // is.
    if (!path.empty() && path[0] != '/') full = Resources::assetRoot() + "/" + path;
    std::string text, why;
    std::shared_ptr<Texture2D> t;
    if (json_input::ReadFileText(full, detail::MAX_IMAGE_FILE_BYTES, text, why)) {
        t = LoadFromMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &why);
        if (!t) why = full + ": " + why;
    }
    // Reading and decoding failures both end here with the reason in why; the caller gets null.
    if (!t) {
        Log::Errorf("Texture {}", why);
        Refusals::Note(full, why);
    }
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    auto& t = detail::RenderContext::Get().white;
    if (!t) t = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::blackTexture() {
    auto& t = detail::RenderContext::Get().black;
    if (!t) {
        t = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
        for (size_t i = 0; i < t->_pixels.size(); ++i) t->_pixels[i] = (i % 4 == 3) ? 255 : 0;
    }
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::softParticleTexture() {
    auto& t = detail::RenderContext::Get().softParticle;
    if (!t) {
        const int S = 64;
        auto b = std::make_shared<Texture2D>(S, S, TextureFormat::RGBA32, true);
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x) {
                // Measured from texel centres, so the spot is symmetric: x = 0 gives -0.984 and x
                // = 63 gives 0.984. The corners lie further than 1 from the middle, and the clamp
                // makes them fully transparent.
                float dx = (x + 0.5f) / S * 2 - 1, dy = (y + 0.5f) / S * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = Mathf::Clamp01(1.0f - d);
                a = a * a * (3 - 2 * a);  // smooth falloff, brightest in the middle
                b->SetPixel(x, y, {1, 1, 1, a});
            }
        t = std::move(b);
    }
    return t;
}

// Writes outside the texture are ignored. This changes only the copy in memory and leaves _version
// alone, so a texture already uploaded keeps its old image until the version moves on.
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
    // Coordinates outside read the nearest edge texel, which GetPixelBilinear needs for its
    // neighbours at the borders.
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    size_t i = (static_cast<size_t>(y) * _width + x) * bytesPerPixel();
    if (_format == TextureFormat::Alpha8) return {1, 1, 1, _pixels[i] / 255.0f};
    return {_pixels[i] / 255.0f, _pixels[i + 1] / 255.0f, _pixels[i + 2] / 255.0f, _pixels[i + 3] / 255.0f};
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Texel centres lie at half steps, hence the -0.5: with a width of 4, u = 0.5 gives 1.5, an
    // even mix of texels 1 and 2. At u = 0 it gives -0.5, and floor, unlike a plain cast, picks
    // -1, so both neighbours clamp to texel 0.
    float fx = Mathf::Clamp01(u) * _width - 0.5f, fy = Mathf::Clamp01(v) * _height - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color a = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(a, b, ty);
}

namespace detail {
// Writes the next smaller mip level into out, which is resized to fit. A side of 1 stays 1, and
// the min calls then read the same row or column twice. With an odd side above 1 the last row or
// column is left out: 5 becomes 2, made from texels 0 to 3.
void HalveLevel(const std::vector<uint8_t>& in, int w, int h, size_t bpp, std::vector<uint8_t>& out) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    out.resize(static_cast<size_t>(nw) * nh * bpp);
    // Rounding up at each step can exceed the true mean: 10 and 11 give 11, 20 and 20 give 20, and
    // those two give 16, where the plain average is 15.25.
    auto mean = [](int p, int q) { return (p + q + 1) / 2; };
    for (int y = 0; y < nh; ++y) {
        const uint8_t* r0 = &in[static_cast<size_t>(std::min(2 * y, h - 1)) * w * bpp];
        const uint8_t* r1 = &in[static_cast<size_t>(std::min(2 * y + 1, h - 1)) * w * bpp];
        uint8_t* o = &out[static_cast<size_t>(y) * nw * bpp];
        for (int x = 0; x < nw; ++x) {
            const size_t a = static_cast<size_t>(std::min(2 * x, w - 1)) * bpp, b = static_cast<size_t>(std::min(2 * x + 1, w - 1)) * bpp;
            for (size_t c = 0; c < bpp; ++c)
                o[static_cast<size_t>(x) * bpp + c] = static_cast<uint8_t>(mean(mean(r0[a + c], r0[b + c]), mean(r1[a + c], r1[b + c])));
        }
    }
}
}  // namespace detail

namespace {
bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }
}  // namespace

// Needs an active context and returns 0 without one. The order matters: Bind comes first because
// it tells whether the GPU texture is new, which decides what has to be sent.
unsigned Texture2D::nativeTexture() {
    if (!gpu::active()) return 0;
    if (_gpu.Bind()) {
        // Made in this context: nothing uploaded yet.
        _uploaded = 0;
        // Sampler settings belong to the GPU texture, so a new one needs them again even if they
        // haven't changed.
        _samplerDirty = true;
    }
    if (_uploaded != _version) {
#ifdef __EMSCRIPTEN__
        // WebGL2 has no texture swizzle: an Alpha8 texture goes up as white RGBA with its alpha,
        // which samples the same (1, 1, 1, a).
        const bool single = false;
        // Declared outside the if because data points into it until the uploads below are done.
        std::vector<uint8_t> expanded;
        if (_format == TextureFormat::Alpha8) {
            expanded.resize(_pixels.size() * 4, 255);
            for (size_t i = 0; i < _pixels.size(); ++i) expanded[i * 4 + 3] = _pixels[i];
        }
        const uint8_t* data = _format == TextureFormat::Alpha8 ? expanded.data() : _pixels.data();
#else
        const bool single = _format == TextureFormat::Alpha8;
        const uint8_t* data = _pixels.data();
#endif
        const gpu::PixelFormat fmt = single ? gpu::PixelFormat::R8 : gpu::PixelFormat::RGBA8;
        // Existing storage is overwritten only if this context already holds an image of the same
        // size; otherwise it is allocated anew.
        if (_texW == _width && _texH == _height && _uploaded) _gpu.SubImage(fmt, _width, _height, data);
        else _gpu.Image(fmt, _width, _height, data);
        _texW = _width;
        _texH = _height;
        // The single channel arrives as red; the swizzle lets shaders read it as alpha.
        if (single) _gpu.SwizzleRedToAlpha();
        if (_mipmaps && PowerOfTwo(_width) && PowerOfTwo(_height)) {
            // Halved here rather than by the driver: a software renderer compiles a blit shader
            // for glGenerateMipmap at the first frame. Each texel averages its 2 x 2 parents
            // across, then down, rounding halves up: what the driver's bilinear blit gives.
            const size_t bpp = single ? 1 : 4;
            std::vector<uint8_t> level(data, data + static_cast<size_t>(_width) * _height * bpp), next;
            // Runs until both sides are 1, as a complete mip chain requires: 8 x 2 gives 4 x 1, 2
            // x 1 and 1 x 1 as levels 1 to 3.
            for (int n = 1, w = _width, h = _height; w > 1 || h > 1; ++n) {
                detail::HalveLevel(level, w, h, bpp, next);
                w = std::max(1, w / 2);
                h = std::max(1, h / 2);
                _gpu.Image(fmt, w, h, next.data(), n);
                level.swap(next);
            }
        } else if (_mipmaps) {
            // Other sizes go to the driver, as HalveLevel would drop the last row or column of an
            // odd side.
            _gpu.GenerateMipmaps();
        }
        _uploaded = _version;
    }
    // Also reached when the pixels are unchanged, so a new filter or wrap mode takes effect
    // without another upload.
    if (_samplerDirty) ApplySampler(_gpu, _mipmaps);
    return _gpu.name();
}

}  // namespace engine
