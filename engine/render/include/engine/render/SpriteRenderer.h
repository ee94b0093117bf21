#pragma once
// SpriteRenderer: a sprite on the object's local xy plane, tinted by a colour whose alpha fades it.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer final : public Renderer {
public:
    SpriteRenderer();
    Color color() const { return _color; }
    void SetColor(Color c);
    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> s);
    bool flipX() const { return _flipX; }
    void SetFlipX(bool f);
    bool flipY() const { return _flipY; }
    void SetFlipY(bool f);
    // Without a sprite: a 1 x 1 unit square of plain colour.
    Vector2 size() const;

    void CollectDraws(detail::DrawList& out, const Camera& camera) override;

private:
    void Rebuild();
    std::shared_ptr<Sprite> _sprite;
    Color _color = Color::white();
    bool _flipX = false, _flipY = false, _dirty = true;
    Mesh _mesh;
};

}  // namespace engine
