#pragma once
// PhysicsRaycaster: lets the event system find colliders under the pointer. Put it on a camera
// object: rays go from that camera (else the main camera) through the pointer, limited to its far
// plane and to the camera's culling mask combined with eventMask.
#include <functional>

#include "engine/core/math/Ray.h"
#include "engine/input/EventSystem.h"
#include "engine/physics/Layers.h"

namespace engine {

class Camera;

class PhysicsRaycaster final : public Raycaster {
public:
    using RaySource = std::function<Ray(Vector2 screenPosition)>;

    int priority() const override { return 0; }
    void Raycast(Vector2 screenPosition, std::vector<RaycastResult>& out) override;

    LayerMask eventMask() const { return _eventMask; }
    void SetEventMask(LayerMask m) { _eventMask = m; }
    // Replaces the camera as the source of rays (tools, tests); an empty function restores it.
    void SetRaySource(RaySource source, float maxDistance = 1000.0f);
    // The camera rays come from, or nullptr with a ray source or without any camera.
    Camera* eventCamera() const;

private:
    LayerMask _eventMask = Layers::ALL;
    RaySource _source;
    float _sourceDistance = 1000.0f;
};

}  // namespace engine
