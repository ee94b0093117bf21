/*
 * Finds the UI objects under a screen point, topmost first. Raycast brings the canvas layout up to
 * date, since the hit tests read world matrices, and Collect then walks the hierarchy depth first,
 * parents before children. The hits are read backwards and appended to the caller's list, which is
 * not cleared.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

namespace {
void Collect(GameObject* go, bool blocks, Vector2 p, std::vector<GameObject*>& hits) {
    if (!go->activeInHierarchy() || go->IsDestroying()) return;
    // A group that ignores its parents restarts the flag: false from above and true here gives
    // true. Otherwise one false group switches off the objects below it until such a restart.
    if (auto* g = go->GetComponent<CanvasGroup>(); g && g->enabled())
        blocks = g->ignoreParentGroups() ? g->blocksRaycasts() : (blocks && g->blocksRaycasts());
    if (blocks) {
        std::vector<Graphic*> graphics;
        go->GetComponents(graphics);
        for (Graphic* gr : graphics)
            if (gr->isActiveAndEnabled() && gr->raycastTarget() && gr->rectTransform()->ContainsScreenPoint(p)) {
                hits.push_back(go);
                // One hit per object, however many of its graphics contain the point.
                break;
            }
    }
    for (GameObject* child : go->childObjects()) Collect(child, blocks, p, hits);
}
}  // namespace

void GraphicRaycaster::Raycast(Vector2 screenPosition, std::vector<RaycastResult>& out) {
    auto* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    canvas->UpdateLayout();
    std::vector<GameObject*> hits;
    Collect(canvas->gameObject(), true, screenPosition, hits);
    // Drawn later is on top: report in reverse drawing order.
    int order = canvas->rootCanvas()->sortingOrder();
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        RaycastResult r;
        r.gameObject = *it;
        r.sortingOrder = order;
        r.worldPosition = {screenPosition.x, screenPosition.y, 0};
        out.push_back(r);
    }
}

}  // namespace engine

HF_REGISTER_COMPONENT(engine::GraphicRaycaster)
