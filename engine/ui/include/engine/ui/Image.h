#pragma once
// Image: a coloured rectangle, a sprite or texture, or a rounded panel drawn procedurally
// (gradient, border, glossy shine, a 3D lower lip and a soft drop shadow) for casual-game buttons.
#include <memory>

#include "engine/core/math/Vector2.h"
#include "engine/ui/Graphic.h"

namespace engine {

template <class T>
class TypeBuilder;

struct Sprite;
class Texture;

struct ImageStyle {
    float cornerRadius = 0;             // canvas units; 0 draws a sharp rectangle
    float gradient = 0;                 // 0..1: top lighter, bottom darker by this much
    float borderWidth = 0;              // canvas units, drawn inside the edge
    Color borderColor = Color(0, 0, 0, 0.35f);
    float shine = 0;                    // alpha of a white gloss over the upper half
    float bevel = 0;                    // height of the darker lip under the face (canvas units)
    float bevelDarken = 0.3f;           // how much darker the lip is than the face
    Color shadowColor = Color::clear(); // drop shadow; clear for none
    Vector2 shadowOffset{0, -8};
    float shadowSoftness = 10;
};

class Image final : public Graphic {
public:
    static void Reflect(TypeBuilder<Image>& b);  // scene fields
    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> s) { _sprite = std::move(s); }
    // A whole texture (used when no sprite is set).
    const std::shared_ptr<Texture>& texture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture> t) { _texture = std::move(t); }
    // Fit the sprite inside the rectangle keeping its proportions.
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool on) { _preserveAspect = on; }
    const ImageStyle& style() const { return _style; }
    void SetStyle(const ImageStyle& s) { _style = s; }
    // A bright, chunky button face in `face` colour.
    static ImageStyle ButtonStyle(float cornerRadius = 44);
    // A soft rounded panel (popups, banners).
    static ImageStyle PanelStyle(float cornerRadius = 48);
    // 0..1 how far the face has sunk onto its lip (buttons press it down).
    float pressDepth() const { return _pressDepth; }
    void SetPressDepth(float d) { _pressDepth = d; }

    void PopulateMesh(detail::UIGeometry& out, const detail::UIDrawContext& ctx) override;
    Vector2 contentOffset() const override { return {0, -_faceDrop}; }

private:
    std::shared_ptr<Sprite> _sprite;
    std::shared_ptr<Texture> _texture;
    bool _preserveAspect = false;
    ImageStyle _style;
    float _pressDepth = 0;
    float _faceDrop = 0;  // how far the face sank when last drawn
};

}  // namespace engine
