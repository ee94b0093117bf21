#pragma once
// Texture2D: CPU pixels (RGBA8 or single-channel alpha) uploaded to GL after Apply().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/gpu/Texture.h"
#include "engine/render/Texture.h"

namespace engine {

// Alpha8 samples as (1, 1, 1, a) — font atlases and masks.
enum class TextureFormat { RGBA32, Alpha8 };

class Texture2D final : public Texture {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipmaps = true);

    // A PNG by path (relative paths from the asset root); nullptr and a logged error on failure.
    static std::shared_ptr<Texture2D> Load(const std::string& path);
    // A PNG in memory; nullptr (and why, if asked) when it is not a usable image.
    static std::shared_ptr<Texture2D> LoadFromMemory(const uint8_t* bytes, size_t size, std::string* error = nullptr);
    static const std::shared_ptr<Texture2D>& whiteTexture();
    static const std::shared_ptr<Texture2D>& blackTexture();
    // A round dot with a soft edge, the default particle look.
    static const std::shared_ptr<Texture2D>& softParticleTexture();

    TextureFormat format() const { return _format; }
    int bytesPerPixel() const { return _format == TextureFormat::RGBA32 ? 4 : 1; }
    // Rows bottom first.
    std::vector<uint8_t>& pixels() { return _pixels; }
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    // Bilinear sample at uv in 0..1 (clamped).
    Color GetPixelBilinear(float u, float v) const;
    void Resize(int width, int height);
    // Uploads the pixels at the next use.
    void Apply() { ++_version; }

    unsigned nativeTexture() override;

private:
    TextureFormat _format;
    bool _mipmaps;
    std::vector<uint8_t> _pixels;
    uint64_t _version = 1, _uploaded = 0;
    gpu::Texture _gpu;
    int _texW = 0, _texH = 0;
};

}  // namespace engine
