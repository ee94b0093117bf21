/*
 * Draws a sprite as a textured quad in the object's local space, sized in world units from the
 * sprite's pixels. The setters only record a value and set _dirty; CollectDraws rebuilds the mesh
 * when that flag is set, so several changes between draws cost one rebuild. Each renderer starts
 * with the context's shared sprite material and changes to a copy of its own once its sprite has a
 * texture the material lacks.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "detail/RenderContext.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

namespace {
// Sprites by path in scenes and Resources ("Sprites/TouchHand"): a whole PNG, pivot in the middle.
const bool registered = [] {
    Resources::RegisterLoader<Sprite>(
        {".png"},
        [](const std::string& full, const std::string&) -> std::shared_ptr<Sprite> {
            auto tex = Texture2D::Load(full);
            return tex ? Sprite::Create(std::move(tex)) : nullptr;
        },
        "sprite");
    return true;
}();
}  // namespace

Rect Sprite::pixelRect() const {
    // A rect without area means the whole texture. With no texture either, one pixel stands in, so
    // the divisions in Rebuild stay defined.
    if (rect.width > 0 && rect.height > 0) return rect;
    if (!texture) return {0, 0, 1, 1};
    return {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

Vector2 Sprite::size() const {
    Rect r = pixelRect();
    // A scale of zero or less falls back to 100 pixels per unit: a 64 x 32 rect is then 0.64 x
    // 0.32 units.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return {r.width / ppu, r.height / ppu};
}

SpriteRenderer::SpriteRenderer() {
    _shadowCasting = ShadowCastingMode::Off;
    auto& ctx = detail::RenderContext::Get();
    if (!ctx.triedSprite) {
        // Set before the lookup, so a shader that can't be found is looked for once per context,
        // not by every renderer. Those renderers then start with no material.
        ctx.triedSprite = true;
        if (auto sh = Shader::Find("Sprite")) ctx.sprite = std::make_shared<Material>(sh);
    }
    if (ctx.sprite) _materials.push_back(ctx.sprite);
}

void SpriteRenderer::SetColor(Color c) {
    _color = c;
    _dirty = true;
}
void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> s) {
    _sprite = std::move(s);
    _dirty = true;
}
void SpriteRenderer::SetFlipX(bool f) { _flipX = f; _dirty = true; }
void SpriteRenderer::SetFlipY(bool f) { _flipY = f; _dirty = true; }

Vector2 SpriteRenderer::size() const { return _sprite ? _sprite->size() : Vector2{1, 1}; }

void SpriteRenderer::Rebuild() {
    Vector2 sz = size();
    Vector2 pivot = _sprite ? _sprite->pivot : Vector2{0.5f, 0.5f};
    Rect r = _sprite ? _sprite->pixelRect() : Rect{0, 0, 1, 1};
    float tw = _sprite && _sprite->texture ? static_cast<float>(_sprite->texture->width()) : 1.0f;
    float th = _sprite && _sprite->texture ? static_cast<float>(_sprite->texture->height()) : 1.0f;
    float u0 = r.x / tw, v0 = r.y / th, u1 = (r.x + r.width) / tw, v1 = (r.y + r.height) / th;
    // Flipping swaps texture coordinates, not corners, so the quad keeps its place about the pivot
    // and its winding.
    if (_flipX) std::swap(u0, u1);
    if (_flipY) std::swap(v0, v1);
    // The pivot is a fraction of the size and lands on the local origin: a 2 x 1 sprite with pivot
    // (0.5, 0.5) spans -1 to 1 across and -0.5 to 0.5 up.
    float x0 = -pivot.x * sz.x, y0 = -pivot.y * sz.y, x1 = x0 + sz.x, y1 = y0 + sz.y;
    _mesh.positions = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
    _mesh.uvs = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    _mesh.normals.assign(4, Vector3::back());
    _mesh.colors.assign(4, _color);
    _mesh.indices = {0, 1, 2, 0, 2, 3};
    _mesh.SetDynamic(true);
    _mesh.RecalculateBounds();
    _mesh.MarkChanged();
    _dirty = false;
}

void SpriteRenderer::CollectDraws(detail::DrawList& out, const Camera&) {
    if (_color.a <= 0.0f) return;  // fully faded
    if (_dirty) Rebuild();
    if (_sprite && _sprite->texture && !_materials.empty() && _materials[0] &&
        _materials[0]->mainTexture() != std::static_pointer_cast<Texture>(_sprite->texture)) {
        // One material per texture keeps sprites of different atlases apart.
        auto m = _materials[0]->Clone();
        // Set on the clone, since the material from the constructor is shared and would change the
        // texture of other renderers too. The next draw finds the textures equal and makes no
        // further copy.
        m->SetMainTexture(_sprite->texture);
        _materials[0] = m;
    }
    const Matrix4x4& m = transform()->localToWorldMatrix();
    out.Add(*this, &_mesh, m, detail::TransformBounds(_mesh.bounds(), m), _sortingOrder);
}

}  // namespace engine
