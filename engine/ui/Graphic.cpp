/*
 * Makes sure a graphic has a RectTransform, adding one on first use or in Awake, and finds its
 * canvas through it.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt : gameObject()->AddComponent<RectTransform>();
}

Canvas* Graphic::canvas() const { return rectTransform()->canvas(); }

void Graphic::Awake() { rectTransform(); }

}  // namespace engine
