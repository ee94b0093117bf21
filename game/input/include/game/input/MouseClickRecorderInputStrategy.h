#pragma once
// Records the primary button's held state once per frame (game time) and replays it as held,
// went-down and went-up answers. Keys and the pointer position always come from the engine.
#include <stdexcept>
#include <vector>

#include "game/input/IInputStrategy.h"
#include "game/input/MouseRecords.h"
#include "game/input/SceneUnloadWatch.h"
#include "libs/rx/Disposable.h"

namespace hayfield {

// A replayed read of a button the recording does not hold (anything but 0).
class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class MouseClickRecorderInputStrategy : public IInputStrategy {
public:
    MouseClickRecorderInputStrategy() = default;
    ~MouseClickRecorderInputStrategy() override { Dispose(); }
    MouseClickRecorderInputStrategy(const MouseClickRecorderInputStrategy&) = delete;
    MouseClickRecorderInputStrategy& operator=(const MouseClickRecorderInputStrategy&) = delete;

    bool IsRecording() const { return _isRecording; }
    bool IsSimulating() const { return _isSimulating; }

    void StartRecording();
    void StopRecording();
    std::vector<MouseClickRecord>& GetRecords() { return _records; }
    void SetRecords(std::vector<MouseClickRecord> records) { _records = std::move(records); }
    void StartSimulation(float speed);
    void StopSimulation();
    // Ends the sampling and replay callbacks; the flags stay as they are.
    void Dispose();

    engine::Vector3 mousePosition() override { return DefaultInputStrategy::EngineMousePosition(); }
    bool GetMouseButton(int button) override;
    bool GetMouseButtonDown(int button) override;
    bool GetMouseButtonUp(int button) override;
    bool GetKey(engine::KeyCode key) override { return _engine.GetKey(key); }
    bool GetKeyDown(engine::KeyCode key) override { return _engine.GetKeyDown(key); }
    bool GetKeyUp(engine::KeyCode key) override { return _engine.GetKeyUp(key); }

    // One replay step of `frameStep` seconds of game time (the late-phase callback).
    void SimulateStep(float frameStep);

private:
    void Sample();
    void OnSceneUnload();

    bool _isRecording = false;
    bool _isSimulating = false;
    std::vector<MouseClickRecord> _records;
    float _simulateTime = 0;
    float _simulateSpeed = 1;
    size_t _simulateRecordIndex = 0;
    bool _isCurrentFrameMouseDown = false;
    bool _isCurrentFrameMouseUp = false;
    bool _isCurrentFrameMouse = false;
    rx::Disposable _recordingStream;
    rx::Disposable _simulatingStream;
    SceneUnloadWatch _unloadWatch;
    DefaultInputStrategy _engine;
};

}  // namespace hayfield
