#include "game/input/MouseMoveRecorderInputStrategy.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "libs/rx/Observables.h"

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

void MouseMoveRecorderInputStrategy::StartRecording() {
    _records.clear();
    _isRecording = true;
    _recordingStream.Dispose();
    _recordingStream = rx::EveryUpdate().Subscribe([this](const long&) {
        engine::Vector3 p = GetMousePosition();
        _records.push_back({engine::Time::time(), MousePositionToViewportPosition(p), MousePositionToFixedPosition(p)});
    });
    _unloadWatch.Start([this] { OnSceneUnload(); });
}

void MouseMoveRecorderInputStrategy::StopRecording() {
    _isRecording = false;
    _recordingStream.Dispose();
    _recordingStream = {};
    if (_records.empty()) return;
    float t0 = _records.front().Time;
    for (auto& r : _records) r.Time -= t0;
}

void MouseMoveRecorderInputStrategy::StartSimulation(float speed) {
    _isSimulating = true;
    _simulateTime = 0;
    _simulateSpeed = speed;
    _simulateRecordIndex = 0;
    _currentMousePosition = _records.empty() ? engine::Vector3{} : PixelsOf(_records.front());
    _simulatingStream.Dispose();
    _simulatingStream = rx::EveryLateUpdate().Subscribe([this](const long&) { SimulateStep(engine::Time::deltaTime()); });
    _unloadWatch.Start([this] { OnSceneUnload(); });
}

void MouseMoveRecorderInputStrategy::StopSimulation() {
    _isSimulating = false;
    _simulatingStream.Dispose();
    _simulatingStream = {};
}

void MouseMoveRecorderInputStrategy::OnSceneUnload() {
    if (_isRecording) StopRecording();
    if (_isSimulating) StopSimulation();
}

void MouseMoveRecorderInputStrategy::Dispose() {
    _recordingStream.Dispose();
    _simulatingStream.Dispose();
    _unloadWatch.Stop();
}

engine::Vector3 MouseMoveRecorderInputStrategy::PixelsOf(const MouseMoveRecord& r) const {
    return _simulatePositionType == MouseMoveRecorderSimulatePositionType::Fixed
               ? FixedPositionToMousePosition(r.FixedPosition)
               : ViewportPositionToMousePosition(r.Viewport);
}

void MouseMoveRecorderInputStrategy::SimulateStep(float frameStep) {
    if (_records.empty()) return;
    float t = _simulateTime + frameStep * _simulateSpeed;
    while (_simulateRecordIndex + 1 < _records.size() && _records[_simulateRecordIndex + 1].Time <= t)
        ++_simulateRecordIndex;
    const MouseMoveRecord& cur = _records[_simulateRecordIndex];
    engine::Vector3 here = PixelsOf(cur);
    if (_simulateRecordIndex + 1 < _records.size()) {
        const MouseMoveRecord& next = _records[_simulateRecordIndex + 1];
        float span = next.Time - cur.Time;
        float k = span > 0 ? std::clamp((t - cur.Time) / span, 0.0f, 1.0f) : 1.0f;
        engine::Vector3 there = PixelsOf(next);
        _currentMousePosition = here + (there - here) * k;
    } else {
        _currentMousePosition = here;
    }
    _simulateTime = t;
}

engine::Vector3 MouseMoveRecorderInputStrategy::GetMousePosition() const {
    if (_isSimulating && !_records.empty()) return _currentMousePosition;
    return DefaultInputStrategy::EngineMousePosition();
}

}  // namespace hayfield
