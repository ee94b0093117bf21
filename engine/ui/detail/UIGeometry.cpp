/*
 * Turns UI boxes into vertices, indices and batches for the renderer. A caller chooses a material,
 * then appends quads; each adds four vertices and, through PushIndices, six indices to the last
 * batch. Batches cover consecutive index ranges in drawing order, so the three vectors must grow
 * and be cleared together. Corners are transformed to screen pixels here, which lets quads with
 * different matrices share a batch.
 */
#include "detail/UIGeometry.h"

#include <algorithm>

namespace engine::detail {

void UIGeometry::Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
}

void UIGeometry::SetMaterial(Texture* texture, Font* font) {
    if (!batches.empty()) {
        UIBatch& b = batches.back();
        // A batch that has drawn nothing yet can simply switch.
        if (b.indexCount == 0) {
            b.texture = texture;
            b.font = font;
            return;
        }
        // The font atlas has its own texture unit: quads without text join any batch of their texture.
        if (b.texture == texture && (!font || !b.font || b.font == font)) {
            // A batch without a font adopts the first one that comes along; a second, different
            // font then starts a new batch.
            if (!b.font) b.font = font;
            return;
        }
    }
    batches.push_back({texture, font, static_cast<int>(indices.size()), 0});
}

void UIGeometry::PushIndices() {
    // A quad added before any SetMaterial call gets a batch with no texture and no font.
    if (batches.empty()) batches.push_back({nullptr, nullptr, static_cast<int>(indices.size()), 0});
    // The quad's four vertices must already be in place. With 8 vertices stored, base is 4 and the
    // indices are 4, 5, 6, 4, 6, 7.
    auto base = static_cast<uint32_t>(vertices.size() - 4);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    batches.back().indexCount += 6;
}

void UIGeometry::AddQuad(const UIDrawContext& ctx, Vector2 mn, Vector2 mx, Vector2 uv0, Vector2 uv1, Color bottom,
                         Color top, float mode, float p0, float p1, Color outline) {
    const Vector2 corners[4] = {{mn.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}, {mx.x, mn.y}};
    const Vector2 uvs[4] = {{uv0.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}};
    for (int i = 0; i < 4; ++i) {
        Vector3 p = ctx.toScreen.MultiplyPoint3x4({corners[i].x, corners[i].y, 0});
        // Corners 1 and 2 are the ones at mx.y.
        Color c = (i == 1 || i == 2) ? top : bottom;
        vertices.push_back({p.x, p.y, uvs[i].x, uvs[i].y, c.r, c.g, c.b, c.a, 0, 0, 0, 0, 0, 0, outline.r, outline.g,
                            outline.b, outline.a, 0, mode, p0, p1});
    }
    PushIndices();
}

void UIGeometry::AddRoundedBox(const UIDrawContext& ctx, const UIBox& box, Color bottom, Color top) {
    Vector2 center = (box.min + box.max) * 0.5f;
    Vector2 half = (box.max - box.min) * 0.5f;
    // An empty or inverted box adds nothing, which also keeps the divisions by the half size below
    // away from zero.
    if (half.x <= 0 || half.y <= 0) return;
    float s = ctx.pixelScale;
    // At most half the shorter side: a 100 x 40 box with radius 30 gets 20.
    float radius = std::clamp(box.radius, 0.0f, std::min(half.x, half.y));
    // Room for the soft edge and the anti-aliased rim.
    float grow = box.softness + 2.0f / std::max(s, 1e-4f);
    // With softness 4 and 2 pixels per unit, each side grows by 4 + 1 = 5 units.
    Vector2 mn = box.min - Vector2(grow, grow), mx = box.max + Vector2(grow, grow);
    const Vector2 corners[4] = {{mn.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}, {mx.x, mn.y}};
    for (int i = 0; i < 4; ++i) {
        Vector3 p = ctx.toScreen.MultiplyPoint3x4({corners[i].x, corners[i].y, 0});
        // Colours are given for the box edges; extend the gradient over the grown quad.
        float t = (corners[i].y - box.min.y) / std::max(box.max.y - box.min.y, 1e-4f);
        // Unclamped because grown corners lie outside 0..1: a box 40 high grown by 5 gives -0.125
        // and 1.125.
        Color c = Color::LerpUnclamped(bottom, top, t);
        Vector2 l = (corners[i] - center) * s;
        vertices.push_back({p.x, p.y, (corners[i].x - box.min.x) / (2 * half.x), (corners[i].y - box.min.y) / (2 * half.y),
                            c.r, c.g, c.b, c.a, l.x, l.y, half.x * s, half.y * s, radius * s, box.softness * s,
                            box.border.r, box.border.g, box.border.b, box.border.a, box.borderWidth * s,
                            static_cast<float>(UI_ROUNDED), 0, 0});
    }
    PushIndices();
}

}  // namespace engine::detail
