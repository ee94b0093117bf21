#pragma once
// Records the pointer position once per frame (game time) in two screen-size independent forms
// and replays it by interpolating between samples on the current screen. Buttons and keys always
// come from the engine.
#include <vector>

#include "game/input/IInputStrategy.h"
#include "game/input/SceneUnloadWatch.h"
#include "game/input/MouseRecords.h"
#include "libs/rx/Disposable.h"

namespace hayfield {

// Which stored form a replay turns back into pixels.
enum class MouseMoveRecorderSimulatePositionType { Viewport = 0, Fixed = 1 };

class MouseMoveRecorderInputStrategy : public IInputStrategy {
public:
    explicit MouseMoveRecorderInputStrategy(MouseMoveRecorderSimulatePositionType simulatePositionType)
        : _simulatePositionType(simulatePositionType) {}
    ~MouseMoveRecorderInputStrategy() override { Dispose(); }
    MouseMoveRecorderInputStrategy(const MouseMoveRecorderInputStrategy&) = delete;
    MouseMoveRecorderInputStrategy& operator=(const MouseMoveRecorderInputStrategy&) = delete;

    // Screen positions on the current screen (Screen::width / height at the call).
    static engine::Vector2 MousePositionToViewportPosition(engine::Vector3 p);
    static engine::Vector3 ViewportPositionToMousePosition(engine::Vector2 v);
    static engine::Vector2 ViewportPositionToFixedPosition(engine::Vector2 v);
    static engine::Vector2 FixedPositionToViewportPosition(engine::Vector2 f);
    static engine::Vector2 MousePositionToFixedPosition(engine::Vector3 p);
    static engine::Vector3 FixedPositionToMousePosition(engine::Vector2 f);

    bool IsRecording() const { return _isRecording; }
    bool IsSimulating() const { return _isSimulating; }

    void StartRecording();
    void StopRecording();
    std::vector<MouseMoveRecord>& GetRecords() { return _records; }
    void SetRecords(std::vector<MouseMoveRecord> records) { _records = std::move(records); }
    void StartSimulation(float speed);
    void StopSimulation();
    void Dispose();

    // The replayed position while a replay runs over samples, else the engine's.
    engine::Vector3 GetMousePosition() const;

    engine::Vector3 mousePosition() override { return GetMousePosition(); }
    bool GetMouseButton(int button) override { return _engine.GetMouseButton(button); }
    bool GetMouseButtonDown(int button) override { return _engine.GetMouseButtonDown(button); }
    bool GetMouseButtonUp(int button) override { return _engine.GetMouseButtonUp(button); }
    bool GetKey(engine::KeyCode key) override { return _engine.GetKey(key); }
    bool GetKeyDown(engine::KeyCode key) override { return _engine.GetKeyDown(key); }
    bool GetKeyUp(engine::KeyCode key) override { return _engine.GetKeyUp(key); }

    void SimulateStep(float frameStep);

private:
    engine::Vector3 PixelsOf(const MouseMoveRecord& r) const;
    void OnSceneUnload();

    bool _isRecording = false;
    bool _isSimulating = false;
    MouseMoveRecorderSimulatePositionType _simulatePositionType;
    std::vector<MouseMoveRecord> _records;
    float _simulateTime = 0;
    float _simulateSpeed = 1;
    size_t _simulateRecordIndex = 0;
    engine::Vector3 _currentMousePosition;
    rx::Disposable _recordingStream;
    rx::Disposable _simulatingStream;
    SceneUnloadWatch _unloadWatch;
    DefaultInputStrategy _engine;
};

}  // namespace hayfield
