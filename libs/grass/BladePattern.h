#pragma once
// BladePattern: the blade field every grass shell samples, as a small tileable texture, so the
// shader reads one texel instead of searching neighbouring blade cells. One per runtime.
//   r: height of the blade surface over the texel (0 ground .. 1 the tallest blade's tip)
//   g: the blade's tint, 0..1
// Both are plain colour channels, so every GL target reads them the same way.
#include <memory>

namespace engine { class Texture2D; }

namespace grass {

class BladePattern {
public:
    // Blade cells along one side of the tile, and texels per cell.
    static constexpr int CELLS = 8;
    static constexpr int TEXELS_PER_CELL = 8;
    const std::shared_ptr<engine::Texture2D>& texture();
    // The tallest blade surface in the texture (r), 0..1: no shell above it is ever covered.
    float tallest();

private:
    std::shared_ptr<engine::Texture2D> _texture;
    float _tallest = 1;
};

}  // namespace grass
