#pragma once
// Pointer events: each frame the event system asks its raycasters (highest priority first) what
// lies under a pointer that went down / up, and delivers the event to the nearest handler on the
// hit object or its parents. A raycaster with any hit blocks those of lower priority, so UI in
// front of the board takes the tap.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

namespace engine {

struct RaycastResult {
    GameObject* gameObject = nullptr;
    float distance = 0;     // along the ray for 3D hits; 0 for screen-space hits
    int sortingOrder = 0;   // higher is in front among screen-space hits
    Vector3 worldPosition;
};

struct PointerEventData {
    int pointerId = 0;
    int button = 0;         // 0 primary (left / the touch), 1 right, 2 middle
    Vector2 position;       // pixels, origin bottom left
    Vector2 pressPosition;
    GameObject* pointerPress = nullptr;  // object that took the down event
    RaycastResult pointerCurrentRaycast;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

// Base of the physics and UI raycasters; registers itself with the event system while enabled.
class Raycaster : public Component {
public:
    // Higher first. UI raycasters use 100, physics 0.
    virtual int priority() const = 0;
    // Appends hits under `screenPosition`, nearest first.
    virtual void Raycast(Vector2 screenPosition, std::vector<RaycastResult>& out) = 0;
    void OnEnable() override;
    void OnDisable() override;
};

class EventSystem {
public:
    static EventSystem& current();  // the runtime's event system (created on first use)
    EventSystem();
    ~EventSystem();
    // Everything the raycasters report under a screen position, by priority then distance.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
    // Dispatches this frame's pointer presses; the frame loop calls it after input is polled.
    void Process();
    void AddRaycaster(Raycaster* r);
    void RemoveRaycaster(Raycaster* r);

private:
    std::vector<Raycaster*> _raycasters;
    Ref<GameObject> _pressed;
    PointerEventData _pressData;
};

}  // namespace engine
