#pragma once
// Texture: what a material samples. Texture2D holds pixels; RenderTexture is drawn into.
namespace engine {

namespace gpu {
class Texture;
}

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture() = default;
    int width() const { return _width; }
    int height() const { return _height; }
    FilterMode filterMode() const { return _filter; }
    void SetFilterMode(FilterMode f) { _filter = f; _samplerDirty = true; }
    WrapMode wrapMode() const { return _wrap; }
    void SetWrapMode(WrapMode w) { _wrap = w; _samplerDirty = true; }
    // GL texture name, created or uploaded as needed; 0 without a GL context.
    virtual unsigned nativeTexture() = 0;

protected:
    void ApplySampler(gpu::Texture& texture, bool hasMips);
    int _width = 0, _height = 0;
    FilterMode _filter = FilterMode::Bilinear;
    WrapMode _wrap = WrapMode::Clamp;
    bool _samplerDirty = true;
};

}  // namespace engine
