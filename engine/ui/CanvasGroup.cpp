#include "engine/ui/CanvasGroup.h"

#include "engine/core/math/Mathf.h"

namespace engine {

void CanvasGroup::SetAlpha(float a) { _alpha = Mathf::Clamp01(a); }

}  // namespace engine
