#pragma once
// Sprite: a rectangle of a texture with a pivot and a pixel density.
#include <memory>

#include "engine/core/Screen.h"
#include "engine/core/math/Vector2.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture2D> texture;
    Rect rect;                      // pixels in the texture; empty: the whole texture
    Vector2 pivot{0.5f, 0.5f};      // 0..1 in the rect
    float pixelsPerUnit = 100;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, float pixelsPerUnit = 100);
    Rect pixelRect() const;
    Vector2 size() const;           // world units
};

}  // namespace engine
