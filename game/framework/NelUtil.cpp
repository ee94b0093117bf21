/*
 * Puts screen touches and the mouse behind one interface, so callers read a phase and a position
 * without knowing the device. Only the first touch or the left button counts. World positions are
 * the screen position passed through the given camera.
 */
#include "game/framework/NelUtil.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace hayfield {

namespace {
// Per runtime, so one test's last touch does not leak into the next.
struct TouchMemory {
    engine::Vector3 position{0, 0, 0};
};
}  // namespace

engine::Vector3& NelUtil::TouchPosition() { return engine::Runtime::Get().Service<TouchMemory>().position; }

NelUtil::TouchInfo NelUtil::GetTouch() {
    using engine::Input;
    if (Input::touchesFromScreen()) {
        if (Input::touchCount() == 0) return TouchInfo::NONE;
        // The cast relies on TouchInfo using the same numbers as the engine's touch phases.
        return static_cast<TouchInfo>(static_cast<int32_t>(Input::GetTouch(0).phase));
    }
    // Press is tested before hold, because the button also counts as held on the frame it goes
    // down.
    if (Input::GetMouseButtonDown(0)) return TouchInfo::BEGAN;
    if (Input::GetMouseButton(0)) return TouchInfo::MOVED;
    if (Input::GetMouseButtonUp(0)) return TouchInfo::ENDED;
    return TouchInfo::NONE;
}

engine::Vector3 NelUtil::GetTouchPosition() {
    using engine::Input;
    if (Input::touchesFromScreen()) {
        if (Input::touchCount() == 0) return {0, 0, 0};
        engine::Vector2 p = Input::GetTouch(0).position;
        engine::Vector3& last = TouchPosition();
        // Only x and y are overwritten; z keeps what the shared memory already held.
        last.x = p.x;
        last.y = p.y;
        return last;
    }
    if (GetTouch() == TouchInfo::NONE) return {0, 0, 0};
    engine::Vector2 m = Input::mousePosition();
    return {m.x, m.y, 0};
}

engine::Vector3 NelUtil::GetTouchWorldPosition(const engine::Camera& camera) {
    return camera.ScreenToWorldPoint(GetTouchPosition());
}

}  // namespace hayfield
