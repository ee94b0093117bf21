#pragma once
// BladePattern: the blade field every grass shell samples, as a small tileable texture, so the
// shader reads one texel instead of searching neighbouring blade cells. One per runtime.
//   r: height of the blade surface over the texel (0 ground .. 1 the tallest blade's tip)
//   g: the blade's tint, 0..1
// Both are plain colour channels, so every GL target reads them the same way.
// Shaded() is the same field with each texel's colour already worked out for one look (colours,
// cut height, how much of it stands): the shader then reads colour and height in one fetch and
// only lights it.
#include <memory>
#include <vector>

#include "engine/core/math/Color.h"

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
    // The heights (r) of each texel's 2x2 block, the texel itself and those after it in x, in y
    // and in both (wrapping), as rgba, to be read with Point filtering: one texel read gives all
    // that a bilinear height needs.
    const std::shared_ptr<engine::Texture2D>& heights();

    // rgb: the blade's colour under unit light, divided by `scale` (so bright tips fit a byte);
    // a: the blade surface's height (r of texture()). `uncut` is the cut mask's value: 0 mown to
    // `cutHeight`, 1 standing whole.
    struct Shading {
        std::shared_ptr<engine::Texture2D> texture;
        float scale = 1;
    };
    Shading Shaded(engine::Color base, engine::Color tip, float cutHeight, float uncut);

private:
    struct Look {
        engine::Color base, tip;
        float cutHeight, uncut;
        Shading shading;
    };
    std::shared_ptr<engine::Texture2D> _texture, _heights;
    float _tallest = 1;
    std::vector<Look> _looks;
};

}  // namespace grass
