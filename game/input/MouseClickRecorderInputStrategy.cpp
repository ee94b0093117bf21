#include "game/input/MouseClickRecorderInputStrategy.h"

#include <fmt/format.h>

#include "engine/core/Time.h"

namespace hayfield {

MouseClickRecord MouseClickRecorderInputStrategy::Sample() {
    // A press released within the same frame counts as held: at a low frame rate a quick tap
    // would otherwise never show in the samples.
    bool down = GetMouseButton(0) || GetMouseButtonDown(0);
    return {engine::Time::time(), down};
}

void MouseClickRecorderInputStrategy::SimulateStep(float frameStep) {
    float t = _simulateTime + frameStep * _simulateSpeed;
    bool anyDue = false, anyDown = false;
    while (_simulateRecordIndex < _records.size() && _records[_simulateRecordIndex].Time <= t) {
        anyDue = true;
        anyDown = anyDown || _records[_simulateRecordIndex].IsLeftDown;
        ++_simulateRecordIndex;
    }
    const MouseClickRecord* next = _simulateRecordIndex < _records.size() ? &_records[_simulateRecordIndex] : nullptr;
    if (anyDue) {
        _isCurrentFrameMouseDown = anyDown && !_isCurrentFrameMouse;
        _isCurrentFrameMouse = anyDown;
        // The release shows one step early, in the last held step, when the next sample is up.
        _isCurrentFrameMouseUp = next && anyDown && !next->IsLeftDown;
    } else {
        _isCurrentFrameMouseDown = false;
        _isCurrentFrameMouse = _isCurrentFrameMouse && !_isCurrentFrameMouseUp;
        _isCurrentFrameMouseUp = false;
    }
    _simulateTime = t;
}

namespace {
void OnlyPrimary(int button) {
    if (button != 0)
        throw NotImplementedError(fmt::format("a replay holds only button 0, not button {}", button));
}
}  // namespace

bool MouseClickRecorderInputStrategy::GetMouseButton(int button) {
    if (!_isSimulating) return _engine.GetMouseButton(button);
    OnlyPrimary(button);
    return _isCurrentFrameMouse;
}
bool MouseClickRecorderInputStrategy::GetMouseButtonDown(int button) {
    if (!_isSimulating) return _engine.GetMouseButtonDown(button);
    OnlyPrimary(button);
    return _isCurrentFrameMouseDown;
}
bool MouseClickRecorderInputStrategy::GetMouseButtonUp(int button) {
    if (!_isSimulating) return _engine.GetMouseButtonUp(button);
    OnlyPrimary(button);
    return _isCurrentFrameMouseUp;
}

}  // namespace hayfield
