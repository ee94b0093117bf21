/*
 * Forwards lookups to the owning game object and turns enabled changes into activation callbacks.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

Transform* Component::transform() const { return _gameObject->transform(); }
const std::string& Component::name() const { return _gameObject->name(); }

void Component::SetEnabled(bool on) {
    if (_enabled == on) return;
    _enabled = on;
    // The flag is already stored, so a later GameObject::Activate picks it up.
    if (!_gameObject || !_gameObject->activeInHierarchy() || !_awoken) return;
    if (on)
        GameObject::Activate(this);
    else
        GameObject::Deactivate(this);
}

}  // namespace engine
