/*
 * Fits a RectTransform to the screen's safe area by expressing that area as anchors within the
 * parent's rectangle. Size and offset are zeroed, so the anchors alone carry the result, worked
 * out from the screen and parent as they are when Apply runs.
 */
#include "engine/ui/SafeArea.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

void SafeArea::Apply() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    if (W <= 0 || H <= 0) return;
    Rect s = Screen::safeArea();
    // A safe area reaching outside the screen (or empty) is cut to the screen.
    float x0 = std::clamp(s.x, 0.0f, W), y0 = std::clamp(s.y, 0.0f, H);
    float x1 = std::clamp(s.x + s.width, x0, W), y1 = std::clamp(s.y + s.height, y0, H);
    if (x1 <= x0 || y1 <= y0) x0 = 0, y0 = 0, x1 = W, y1 = H;
    // Positive extras push the edges outwards. They come after the clamping, so the result may
    // pass the screen's edge.
    y0 -= _extraBottom;
    y1 += _extraTop;

    // The parent's rectangle in pixels (UI parents are axis-aligned on an overlay canvas).
    float px0 = 0, py0 = 0, pw = W, ph = H;
    Transform* p = transform()->parent();
    if (auto* prt = p ? p->gameObject()->GetComponent<RectTransform>() : nullptr) {
        Vector3 c[4];
        prt->GetWorldCorners(c);
        px0 = c[0].x, py0 = c[0].y, pw = c[2].x - c[0].x, ph = c[2].y - c[0].y;
        // A parent without area would mean dividing by zero, so the old anchors stay.
        if (pw <= 0 || ph <= 0) return;
    }
    // With a parent from 0 to 2000 in height, y0 of 100 becomes anchor 0.05.
    rt->SetAnchorMin({(x0 - px0) / pw, (y0 - py0) / ph});
    rt->SetAnchorMax({(x1 - px0) / pw, (y1 - py0) / ph});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
}

void SafeArea::Reflect(TypeBuilder<SafeArea>& b) {
    b.Property("extraTop", &SafeArea::extraTop, &SafeArea::SetExtraTop)
        .Property("extraBottom", &SafeArea::extraBottom, &SafeArea::SetExtraBottom);
}

}  // namespace engine

HF_REGISTER_COMPONENT(engine::SafeArea)
