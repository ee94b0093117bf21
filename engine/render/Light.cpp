/*
 * Keeps enabled lights in a shared registry and takes the first enabled one as the main light, or
 * null without any.
 */
#include "engine/render/Light.h"

#include "detail/RenderContext.h"

namespace engine {

Light* Light::main() {
    for (Light* l : detail::GetRegistry().lights)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}
void Light::OnEnable() { detail::RegistryAdd(detail::GetRegistry().lights, this); }
void Light::OnDisable() { detail::RegistryRemove(detail::GetRegistry().lights, this); }

}  // namespace engine
