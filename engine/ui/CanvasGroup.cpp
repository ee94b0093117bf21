/*
 * Holds the settings of a UI group and registers them as named properties; alpha is written
 * through SetAlpha, which clamps it, so 1.5 is stored as 1.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/math/Mathf.h"
#include "engine/core/serialize/TypeRegistry.h"

namespace engine {

void CanvasGroup::SetAlpha(float a) { _alpha = Mathf::Clamp01(a); }

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& b) {
    b.Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
        .Property("interactable", &CanvasGroup::interactable, &CanvasGroup::SetInteractable)
        .Property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
        .Property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);
}

}  // namespace engine

HF_REGISTER_COMPONENT(engine::CanvasGroup)
