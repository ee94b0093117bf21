/*
 * Samples the pointer with the frame time and replays the samples as an interpolated pointer
 * position. Each sample keeps the position in two screen-independent forms, and
 * _simulatePositionType picks the one that PixelsOf turns back into pixels. During a replay
 * SimulateStep moves _currentMousePosition along the records, and GetMousePosition returns it in
 * place of the engine's pointer.
 */
#include "game/input/MouseMoveRecorderInputStrategy.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace hayfield {

namespace {
float W() { return static_cast<float>(engine::Screen::width()); }
float H() { return static_cast<float>(engine::Screen::height()); }
}  // namespace

engine::Vector2 MouseMoveRecorderInputStrategy::MousePositionToViewportPosition(engine::Vector3 p) {
    return {p.x / W(), p.y / H()};
}
engine::Vector3 MouseMoveRecorderInputStrategy::ViewportPositionToMousePosition(engine::Vector2 v) {
    return {v.x * W(), v.y * H(), 0};
}
// Measures x from the screen's centre in units of screen height, so a point keeps its place in a
// view that scales with height. On 1080x1920 the right edge, v.x = 1, becomes 0.5 * 0.5625 + 0.5 =
// 0.78125; on 1920x1920 that maps back to x = 1500, still 540 pixels from the centre.
engine::Vector2 MouseMoveRecorderInputStrategy::ViewportPositionToFixedPosition(engine::Vector2 v) {
    return {(v.x - 0.5f) * W() / H() + 0.5f, v.y};
}
engine::Vector2 MouseMoveRecorderInputStrategy::FixedPositionToViewportPosition(engine::Vector2 f) {
    return {(f.x - 0.5f) * H() / W() + 0.5f, f.y};
}
engine::Vector2 MouseMoveRecorderInputStrategy::MousePositionToFixedPosition(engine::Vector3 p) {
    return ViewportPositionToFixedPosition(MousePositionToViewportPosition(p));
}
engine::Vector3 MouseMoveRecorderInputStrategy::FixedPositionToMousePosition(engine::Vector2 f) {
    return ViewportPositionToMousePosition(FixedPositionToViewportPosition(f));
}

MouseMoveRecord MouseMoveRecorderInputStrategy::Sample() {
    engine::Vector3 p = GetMousePosition();
    return {engine::Time::time(), MousePositionToViewportPosition(p), MousePositionToFixedPosition(p)};
}

void MouseMoveRecorderInputStrategy::ResetReplay() {
    _currentMousePosition = _records.empty() ? engine::Vector3{} : PixelsOf(_records.front());
}

engine::Vector3 MouseMoveRecorderInputStrategy::PixelsOf(const MouseMoveRecord& r) const {
    return _simulatePositionType == MouseMoveRecorderSimulatePositionType::Fixed
               ? FixedPositionToMousePosition(r.FixedPosition)
               : ViewportPositionToMousePosition(r.Viewport);
}

void MouseMoveRecorderInputStrategy::SimulateStep(float frameStep) {
    if (_records.empty()) return;
    float t = _simulateTime + frameStep * _simulateSpeed;
    // Stops on the last sample due by t, never past the end, so _records[_simulateRecordIndex]
    // stays valid.
    while (_simulateRecordIndex + 1 < _records.size() && _records[_simulateRecordIndex + 1].Time <= t)
        ++_simulateRecordIndex;
    const MouseMoveRecord& cur = _records[_simulateRecordIndex];
    engine::Vector3 here = PixelsOf(cur);
    if (_simulateRecordIndex + 1 < _records.size()) {
        const MouseMoveRecord& next = _records[_simulateRecordIndex + 1];
        float span = next.Time - cur.Time;
        // With samples at 1.0 and 1.5 and t = 1.25, k is 0.5. Before the first sample the clamp
        // holds k at 0; two samples with the same time would divide by zero, so the later one is
        // taken.
        float k = span > 0 ? std::clamp((t - cur.Time) / span, 0.0f, 1.0f) : 1.0f;
        engine::Vector3 there = PixelsOf(next);
        _currentMousePosition = here + (there - here) * k;
    } else {
        _currentMousePosition = here;
    }
    _simulateTime = t;
}

// A replay without records falls back to the engine's pointer.
engine::Vector3 MouseMoveRecorderInputStrategy::GetMousePosition() const {
    if (_isSimulating && !_records.empty()) return _currentMousePosition;
    return DefaultInputStrategy::EngineMousePosition();
}

}  // namespace hayfield
