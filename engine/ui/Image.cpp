/*
 * Turns an image's rectangle, sprite or texture, colour and style into geometry for the UI mesh.
 * PopulateMesh settles the drawn rectangle and the texture coordinates, then emits either one
 * plain quad, when no style effect is on, or shadow, lip, face and shine from back to front. Each
 * call also rewrites _faceDrop, the distance the top edge came down under the current press.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "detail/UIGeometry.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "detail/StyleField.h"
#include "engine/core/Resources.h"

namespace engine {

using detail::UIBox;

ImageStyle Image::ButtonStyle(float cornerRadius) {
    ImageStyle s;
    s.cornerRadius = cornerRadius;
    s.gradient = 0.35f;
    s.borderWidth = 5;
    s.borderColor = Color(0.08f, 0.1f, 0.2f, 0.55f);
    s.shine = 0.35f;
    s.bevel = 16;
    s.bevelDarken = 0.32f;
    s.shadowColor = Color(0, 0, 0, 0.28f);
    s.shadowOffset = {0, -10};
    s.shadowSoftness = 12;
    return s;
}

ImageStyle Image::PanelStyle(float cornerRadius) {
    ImageStyle s;
    s.cornerRadius = cornerRadius;
    s.gradient = 0.12f;
    s.borderWidth = 6;
    s.borderColor = Color(1, 1, 1, 0.9f);
    s.shadowColor = Color(0, 0, 0, 0.3f);
    s.shadowOffset = {0, -12};
    s.shadowSoftness = 24;
    return s;
}

namespace {
// Moves each channel the fraction t of the way to white and keeps alpha: 0.5 with t 0.2 gives 0.6.
Color Lighten(Color c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
Color Darken(Color c, float t) { return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a}; }
}  // namespace

void Image::PopulateMesh(detail::UIGeometry& out, const detail::UIDrawContext& ctx) {
    _faceDrop = 0;
    Color c = _color * _tint;
    c.a *= ctx.alpha;
    // By now _faceDrop is back at 0, so an image that draws nothing does not keep an old press
    // offset.
    if (c.a <= 0.0f) return;
    Rect r = ctx.rect;
    Vector2 mn(r.x, r.y), mx(r.x + r.width, r.y + r.height);
    Texture* tex = _sprite && _sprite->texture ? _sprite->texture.get() : _texture.get();
    Vector2 uv0(0, 0), uv1(1, 1);
    // The sprite's pixel rectangle becomes a fraction of its texture: x 64 and width 32 in a
    // texture 128 wide give u from 0.5 to 0.75. A texture without a size keeps the full 0 to 1
    // range, which avoids dividing by zero.
    if (_sprite && _sprite->texture && _sprite->texture->width() > 0 && _sprite->texture->height() > 0) {
        Rect pr = _sprite->pixelRect();
        float tw = static_cast<float>(_sprite->texture->width()), th = static_cast<float>(_sprite->texture->height());
        uv0 = {pr.x / tw, pr.y / th};
        uv1 = {(pr.x + pr.width) / tw, (pr.y + pr.height) / th};
    }
    if (_preserveAspect && tex && tex->width() > 0 && tex->height() > 0 && r.width > 0 && r.height > 0) {
        float aw = (uv1.x - uv0.x) * tex->width(), ah = (uv1.y - uv0.y) * tex->height();
        float want = aw / std::max(ah, 1e-4f), have = r.width / r.height;
        Vector2 center = (mn + mx) * 0.5f;
        Vector2 half = (mx - mn) * 0.5f;
        // Shrinks one axis about the centre and never grows the other. A 2:1 picture in a 100 by
        // 100 rectangle has want 2 and have 1, so half.y becomes 25 and the picture is drawn 100
        // by 50.
        if (want > have) half.y = half.x / want; else half.x = half.y * want;
        mn = center - half;
        mx = center + half;
    }

    const ImageStyle& s = _style;
    bool procedural = s.cornerRadius > 0 || s.gradient > 0 || s.borderWidth > 0 || s.shine > 0 || s.bevel > 0 ||
                      s.shadowColor.a > 0;
    if (!procedural) {
        out.SetMaterial(tex, nullptr);
        out.AddQuad(ctx, mn, mx, uv0, uv1, c, c);
        return;
    }

    float radius = s.cornerRadius;
    // Capped at 40% of the height so that a low image keeps room for its face: bevel 16 at height
    // 30 becomes 12.
    float bevel = std::clamp(s.bevel, 0.0f, (mx.y - mn.y) * 0.4f);
    float press = std::clamp(_pressDepth, 0.0f, 1.0f);
    // Only the top edge comes down while the bottom stays put: bevel 16 at press 0.5 lowers it by
    // 8 and leaves 8 of lip showing.
    float faceTop = mx.y - bevel * press;
    _faceDrop = bevel * press;
    out.SetMaterial(nullptr, nullptr);
    if (s.shadowColor.a > 0) {
        Color sc = s.shadowColor;
        sc.a *= ctx.alpha * c.a;
        out.AddRoundedBox(ctx, UIBox{mn + s.shadowOffset, Vector2(mx.x, faceTop) + s.shadowOffset, radius, s.shadowSoftness}, sc, sc);
    }
    Vector2 faceMin = mn, faceMax(mx.x, faceTop);
    Color border = s.borderColor;
    border.a *= ctx.alpha;
    if (bevel > 0) {
        // The lip: the darker body under the face, outlined as a whole.
        Color lip = Darken(c, s.bevelDarken);
        out.AddRoundedBox(ctx, UIBox{mn, faceMax, radius, 0, s.borderWidth, border}, lip, lip);
        float b = s.borderWidth;
        // The lip already carries the border, so the face is drawn without one and moved in by its
        // width at the sides and top. The radius shrinks by the same amount to keep the corners
        // parallel.
        faceMin = {mn.x + b, mn.y + bevel * (1 - press) + b * 0.5f};
        faceMax = {mx.x - b, faceTop - b};
        radius = std::max(0.0f, radius - b);
    }
    // Gradient 0.35 lightens the top by 0.1925 and darkens the bottom by 0.105.
    Color top = Lighten(c, s.gradient * 0.55f), bottom = Darken(c, s.gradient * 0.3f);
    // The texture goes on the face alone; shadow, lip and shine are drawn without one.
    out.SetMaterial(tex, nullptr);
    out.AddRoundedBox(ctx, UIBox{faceMin, faceMax, radius, 0, bevel > 0 ? 0.0f : s.borderWidth, border}, bottom, top);
    if (s.shine > 0) {
        float fh = faceMax.y - faceMin.y, fw = faceMax.x - faceMin.x;
        float insetX = std::max(radius * 0.45f, fw * 0.04f), insetTop = std::max(fh * 0.09f, 2.0f);
        float hh = fh * 0.40f;
        // Held to half the height of the shine band, so its two rounded ends cannot overlap.
        float sr = std::min(radius * 0.8f, hh * 0.5f);
        Color st(1, 1, 1, s.shine * c.a), sb(1, 1, 1, s.shine * 0.15f * c.a);
        out.SetMaterial(nullptr, nullptr);
        out.AddRoundedBox(ctx, UIBox{{faceMin.x + insetX, faceMax.y - insetTop - hh}, {faceMax.x - insetX, faceMax.y - insetTop}, sr},
                          sb, st);
    }
}

void Image::Reflect(TypeBuilder<Image>& b) {
    b.Property("color", &Image::color, &Image::SetColor)
        .Property("sprite", &Image::sprite, &Image::SetSprite)
        .Property("raycastTarget", &Image::raycastTarget, &Image::SetRaycastTarget)
        .Property("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect);
    detail::StyleField(b, "cornerRadius", &ImageStyle::cornerRadius);
    detail::StyleField(b, "gradient", &ImageStyle::gradient);
    detail::StyleField(b, "borderWidth", &ImageStyle::borderWidth);
    detail::StyleField(b, "borderColor", &ImageStyle::borderColor);
    detail::StyleField(b, "shine", &ImageStyle::shine);
    detail::StyleField(b, "bevel", &ImageStyle::bevel);
    detail::StyleField(b, "shadowColor", &ImageStyle::shadowColor);
    detail::StyleField(b, "shadowOffset", &ImageStyle::shadowOffset);
    detail::StyleField(b, "shadowSoftness", &ImageStyle::shadowSoftness);
}

}  // namespace engine

HF_REGISTER_COMPONENT(engine::Image)
