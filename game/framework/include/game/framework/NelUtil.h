#pragma once
// NelUtil: touch reading that works the same with a mouse and with a touch screen, and SafeCall,
// which calls a callback only when it is set. The touch operations read the engine's input
// directly.
#include <cstdint>
#include <functional>

#include "engine/core/math/Vector3.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class Camera;
}

namespace hayfield {

class NelUtil {
public:
    // BEGAN..CANCELED equal the engine's touch phases; the mouse never gives STATIONARY or CANCELED.
    enum class TouchInfo : int32_t { NONE = 99, BEGAN = 0, MOVED = 1, STATIONARY = 2, ENDED = 3, CANCELED = 4 };

    // The last touch-screen position read, (0, 0, 0) until one is read; kept for the whole run.
    static engine::Vector3& TouchPosition();

    // Touch screen: the first finger's phase, NONE without one. Mouse: BEGAN on the primary
    // button's press, MOVED while held, ENDED on release, else NONE.
    static TouchInfo GetTouch();
    // Screen pixels of the touch (or of the mouse while it counts as one), else (0, 0, 0).
    static engine::Vector3 GetTouchPosition();
    // GetTouchPosition() through `camera` into the world, at depth 0.
    static engine::Vector3 GetTouchWorldPosition(const engine::Camera& camera);
};

inline void SafeCall(const std::function<void()>& callback) {
    if (callback) callback();
}
inline void SafeCall(engine::UIEvent* event) {
    if (event) event->Invoke();
}
template <class T, class V>
void SafeCall(const std::function<void(T)>& callback, V&& value) {
    if (callback) callback(std::forward<V>(value));
}
template <class T1, class T2, class V1, class V2>
void SafeCall(const std::function<void(T1, T2)>& callback, V1&& value1, V2&& value2) {
    if (callback) callback(std::forward<V1>(value1), std::forward<V2>(value2));
}

}  // namespace hayfield
