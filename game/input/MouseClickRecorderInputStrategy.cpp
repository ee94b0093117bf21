#include "game/input/MouseClickRecorderInputStrategy.h"

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "libs/rx/Observables.h"

namespace hayfield {

void MouseClickRecorderInputStrategy::StartRecording() {
    _records.clear();
    _isRecording = true;
    _recordingStream.Dispose();
    _recordingStream = rx::EveryUpdate().Subscribe([this](const long&) { Sample(); });
    _unloadWatch.Start([this] { OnSceneUnload(); });
}

void MouseClickRecorderInputStrategy::Sample() {
    // A press released within the same frame counts as held: at a low frame rate a quick tap
    // would otherwise never show in the samples.
    bool down = GetMouseButton(0) || GetMouseButtonDown(0);
    _records.push_back({engine::Time::time(), down});
}

void MouseClickRecorderInputStrategy::StopRecording() {
    _isRecording = false;
    _recordingStream.Dispose();
    _recordingStream = {};
    if (_records.empty()) return;
    float t0 = _records.front().Time;
    for (auto& r : _records) r.Time -= t0;
}

void MouseClickRecorderInputStrategy::StartSimulation(float speed) {
    _isSimulating = true;
    _simulateTime = 0;
    _simulateSpeed = speed;
    _simulateRecordIndex = 0;
    _isCurrentFrameMouseDown = _isCurrentFrameMouseUp = _isCurrentFrameMouse = false;
    _simulatingStream.Dispose();
    _simulatingStream = rx::EveryLateUpdate().Subscribe([this](const long&) { SimulateStep(engine::Time::deltaTime()); });
    _unloadWatch.Start([this] { OnSceneUnload(); });
}

void MouseClickRecorderInputStrategy::StopSimulation() {
    _isSimulating = false;
    _simulatingStream.Dispose();
    _simulatingStream = {};
}

void MouseClickRecorderInputStrategy::OnSceneUnload() {
    if (_isRecording) StopRecording();
    if (_isSimulating) StopSimulation();
}

void MouseClickRecorderInputStrategy::Dispose() {
    _recordingStream.Dispose();
    _simulatingStream.Dispose();
    _unloadWatch.Stop();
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
