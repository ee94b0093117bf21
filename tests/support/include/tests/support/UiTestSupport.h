#pragma once
// Small builders for UI trees in tests.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace uitest {

inline engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, float match = 0) {
    auto* go = engine::GameObject::Create(name);
    go->AddComponent<engine::RectTransform>();
    go->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
    go->AddComponent<engine::CanvasScaler>()->SetMatchWidthOrHeight(match);
    go->AddComponent<engine::GraphicRaycaster>();
    return go;
}

// A child element; anchors and pivot at `anchor`, placed at `pos` with `size` (canvas units).
inline engine::RectTransform* MakeElement(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                                          engine::Vector2 pos, engine::Vector2 size) {
    return engine::ui::Place(engine::ui::CreateObject(name, parent), anchor, pos, size);
}

// Screen-pixel bounds of an element: x0, y0, x1, y1.
struct PixelRect {
    float x0, y0, x1, y1;
};
inline PixelRect Bounds(const engine::RectTransform* rt) {
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

}  // namespace uitest
