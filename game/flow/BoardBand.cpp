/*
 * Works out the strip of screen left for the board by starting from the safe area and letting
 * marked HUD rectangles push its top down or its bottom up.
 */
#include "BoardBand.h"

#include <algorithm>

#include "engine/core/FindObject.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace hayfield {

engine::Rect BoardBand() {
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    engine::Rect safe = engine::Screen::safeArea();
    // An empty safe area would leave no strip at all, so the whole screen stands in for it.
    if (safe.width <= 0 || safe.height <= 0) safe = {0, 0, w, h};
    float bottom = safe.y, top = safe.y + safe.height;
    for (KeepBoardClear* k : engine::FindObjectsOfType<KeepBoardClear>()) {
        auto* rt = k->GetComponent<engine::RectTransform>();
        if (!rt) continue;
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        float lo = std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
              hi = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        // The rectangle's centre picks the side: on a 1920-high screen one spanning 1700 to 1800
        // has its centre at 1750, above 960, so top drops to 1700.
        if ((lo + hi) * 0.5f > h * 0.5f)
            top = std::min(top, lo);
        else
            bottom = std::max(bottom, hi);
    }
    // HUD that would leave the board a sliver is laid out wrong; the safe area alone is better.
    if (top - bottom < safe.height * 0.4f) return safe;
    return {safe.x, bottom, safe.width, top - bottom};
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::KeepBoardClear)
