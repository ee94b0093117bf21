#pragma once
// GraphicRaycaster: on a Canvas, reports the raycast-target graphics under a screen point,
// topmost first, so UI in front takes a press before the 3D board behind it.
#include "engine/input/EventSystem.h"

namespace engine {

class GraphicRaycaster final : public Raycaster {
public:
    int priority() const override { return 100; }
    void Raycast(Vector2 screenPosition, std::vector<RaycastResult>& out) override;
};

}  // namespace engine
