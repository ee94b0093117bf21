#pragma once
// The lifecycle the pointer recorders (clicks, moves) share: a recording samples once per frame
// in the update phase and, when stopped, its times are made to start at 0; a replay steps once
// per frame in the late phase; a scene unload stops both. A recorder says what one sample is and
// how a replay step reads the samples.
#include <vector>

#include "engine/core/Time.h"
#include "game/input/IInputStrategy.h"
#include "game/input/SceneUnloadWatch.h"
#include "libs/rx/Disposable.h"
#include "libs/rx/Observables.h"

namespace hayfield {

template <class Record>
class RecorderInputStrategy : public IInputStrategy {
public:
    ~RecorderInputStrategy() override { Dispose(); }
    RecorderInputStrategy(const RecorderInputStrategy&) = delete;
    RecorderInputStrategy& operator=(const RecorderInputStrategy&) = delete;

    bool IsRecording() const { return _isRecording; }
    bool IsSimulating() const { return _isSimulating; }

    void StartRecording() {
        _records.clear();
        _isRecording = true;
        _recordingStream.Dispose();
        _recordingStream = rx::EveryUpdate().Subscribe([this](const long&) { _records.push_back(Sample()); });
        _unloadWatch.Start([this] { OnSceneUnload(); });
    }
    void StopRecording() {
        _isRecording = false;
        _recordingStream.Dispose();
        _recordingStream = {};
        if (_records.empty()) return;
        float t0 = _records.front().Time;
        for (auto& r : _records) r.Time -= t0;
    }
    std::vector<Record>& GetRecords() { return _records; }
    void SetRecords(std::vector<Record> records) { _records = std::move(records); }

    void StartSimulation(float speed) {
        _isSimulating = true;
        _simulateTime = 0;
        _simulateSpeed = speed;
        _simulateRecordIndex = 0;
        ResetReplay();
        _simulatingStream.Dispose();
        _simulatingStream =
            rx::EveryLateUpdate().Subscribe([this](const long&) { SimulateStep(engine::Time::deltaTime()); });
        _unloadWatch.Start([this] { OnSceneUnload(); });
    }
    void StopSimulation() {
        _isSimulating = false;
        _simulatingStream.Dispose();
        _simulatingStream = {};
    }
    // Ends the sampling and replay callbacks; the flags stay as they are.
    void Dispose() {
        _recordingStream.Dispose();
        _simulatingStream.Dispose();
        _unloadWatch.Stop();
    }

    // One replay step of `frameStep` seconds of game time (the late-phase callback).
    virtual void SimulateStep(float frameStep) = 0;

protected:
    RecorderInputStrategy() = default;
    // This frame's sample, at engine::Time::time().
    virtual Record Sample() = 0;
    // The replayed state back to its start, as a replay begins.
    virtual void ResetReplay() {}

    bool _isRecording = false;
    bool _isSimulating = false;
    std::vector<Record> _records;
    float _simulateTime = 0;
    float _simulateSpeed = 1;
    size_t _simulateRecordIndex = 0;

private:
    void OnSceneUnload() {
        if (_isRecording) StopRecording();
        if (_isSimulating) StopSimulation();
    }

    rx::Disposable _recordingStream;
    rx::Disposable _simulatingStream;
    SceneUnloadWatch _unloadWatch;
};

}  // namespace hayfield
