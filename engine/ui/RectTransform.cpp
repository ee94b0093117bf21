/*
 * Computes a UI element's rectangle from its anchors, pivot and parent size, and writes the
 * resulting position into the Transform. Sizes are not stored: rect() asks the parent's rect() on
 * each call, up to a root canvas or an object without a UI parent, which measure against the
 * screen. ApplyLayout keeps the position it wrote in _written to notice moves made from outside.
 * Corners and hit tests combine rect() with the world matrix, so they reflect a new anchor or
 * offset in position only after the next layout.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

namespace {
bool IsRootCanvasObject(const GameObject* go) {
    auto* c = go->GetComponent<Canvas>();
    return c && c->isRootCanvas();
}
}  // namespace

Vector2 RectTransform::ParentSize() const {
    Transform* p = transform()->parent();
    if (p)
        if (auto* prt = p->gameObject()->GetComponent<RectTransform>()) {
            Rect r = prt->rect();
            return {r.width, r.height};
        }
    // Not under a UI parent: the screen is the frame.
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect RectTransform::rect() const {
    Vector2 size;
    if (IsRootCanvasObject(gameObject())) {
        // A root canvas ignores its anchors and sizeDelta: a screen 1920 wide at scale 2 is 960
        // units. A scale of zero or less counts as 1 to keep the division finite.
        float s = gameObject()->GetComponent<Canvas>()->scaleFactor();
        if (s <= 0) s = 1;
        size = {Screen::width() / s, Screen::height() / s};
    } else {
        Vector2 ps = ParentSize();
        // Anchors 0.25 and 0.75 in a parent 400 wide give 200, and a sizeDelta of -20 makes that
        // 180. With equal anchors sizeDelta is the whole size.
        size = {ps.x * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x, ps.y * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y};
    }
    // The pivot is the local origin: width 200 with pivot 0.5 runs from -100 to 100.
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

// Solves the size formula of rect() for sizeDelta, so the size holds only while anchors and parent
// size stay as they are. Any axis other than 0 means y.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vector2 ps = ParentSize();
    if (axis == 0)
        _sizeDelta.x = size - ps.x * (_anchorMax.x - _anchorMin.x);
    else
        _sizeDelta.y = size - ps.y * (_anchorMax.y - _anchorMin.y);
}

void RectTransform::SetOffsets(Vector2 offMin, Vector2 offMax) {
    // offsetMin = anchoredPosition - sizeDelta * pivot; offsetMax = anchoredPosition + sizeDelta * (1 - pivot).
    _sizeDelta = offMax - offMin;
    // Offsets 10 and -10 with pivot 0.5 give sizeDelta -20 and position 0.
    _anchoredPosition = {offMin.x + _sizeDelta.x * _pivot.x, offMin.y + _sizeDelta.y * _pivot.y};
}

Vector2 RectTransform::offsetMin() const {
    return {_anchoredPosition.x - _sizeDelta.x * _pivot.x, _anchoredPosition.y - _sizeDelta.y * _pivot.y};
}
Vector2 RectTransform::offsetMax() const {
    return {_anchoredPosition.x + _sizeDelta.x * (1 - _pivot.x), _anchoredPosition.y + _sizeDelta.y * (1 - _pivot.y)};
}

void RectTransform::ApplyLayout() {
    Transform* t = transform();
    Vector3 cur = t->localPosition();
    // Someone moved the transform since the last layout: keep that move as an anchored offset.
    if (cur.x != _written.x || cur.y != _written.y) _anchoredPosition += Vector2(cur.x - _written.x, cur.y - _written.y);
    Transform* p = t->parent();
    RectTransform* prt = p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
    Vector3 local;
    if (prt) {
        Rect pr = prt->rect();
        // The pivot picks the point between the anchors: 0 and 1 with pivot 0.5 give the parent's
        // middle.
        float ax = Mathf::LerpUnclamped(_anchorMin.x, _anchorMax.x, _pivot.x);
        float ay = Mathf::LerpUnclamped(_anchorMin.y, _anchorMax.y, _pivot.y);
        local = {pr.x + pr.width * ax + _anchoredPosition.x, pr.y + pr.height * ay + _anchoredPosition.y, cur.z};
    } else {
        // Outside a canvas the anchors refer to the screen, in pixels from the bottom left.
        Vector2 ps = ParentSize();
        float ax = Mathf::LerpUnclamped(_anchorMin.x, _anchorMax.x, _pivot.x);
        float ay = Mathf::LerpUnclamped(_anchorMin.y, _anchorMax.y, _pivot.y);
        local = {ps.x * ax + _anchoredPosition.x, ps.y * ay + _anchoredPosition.y, cur.z};
    }
    if (!(local == cur)) t->SetLocalPosition(local);
    // Needed even when the Transform was left alone: after an outside move, an old value here
    // would add the same move again on the next call.
    _written = local;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Rect r = rect();
    const Matrix4x4& m = transform()->localToWorldMatrix();
    // Order is bottom left, top left, top right, bottom right; SafeArea relies on 0 and 2 being
    // opposite corners.
    out[0] = m.MultiplyPoint3x4({r.x, r.y, 0});
    out[1] = m.MultiplyPoint3x4({r.x, r.y + r.height, 0});
    out[2] = m.MultiplyPoint3x4({r.x + r.width, r.y + r.height, 0});
    out[3] = m.MultiplyPoint3x4({r.x + r.width, r.y, 0});
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2* local) const {
    Matrix4x4 inv = transform()->localToWorldMatrix().inverse();
    Vector3 p = inv.MultiplyPoint3x4({screenPoint.x, screenPoint.y, 0});
    // On failure *local stays untouched, and ContainsScreenPoint reports no hit.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    if (local) *local = {p.x, p.y};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Vector2 l;
    if (!ScreenPointToLocalPoint(screenPoint, &l)) return false;
    Rect r = rect();
    return l.x >= r.x && l.y >= r.y && l.x <= r.x + r.width && l.y <= r.y + r.height;
}

Canvas* RectTransform::canvas() const {
    // The walk starts at this object and does not stop at the first canvas, so the outermost one
    // wins; without any the result is null.
    Canvas* found = nullptr;
    for (const GameObject* g = gameObject(); g; g = g->parentObject())
        if (auto* c = g->GetComponent<Canvas>()) found = c;
    return found;
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& b) {
    b.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
}

}  // namespace engine

HF_REGISTER_COMPONENT(engine::RectTransform)
