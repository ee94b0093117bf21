#pragma once
// The recording strategy the recorder controller injects: a click recorder for the buttons and a
// move recorder (fixed form) for the position, started and stopped together; keys from the engine.
// Save / Load keep a recording as a document file (see RecordingDocument.h).
#include <memory>
#include <string>

#include "engine/core/TextAsset.h"
#include "game/input/MouseClickRecorderInputStrategy.h"
#include "game/input/MouseMoveRecorderInputStrategy.h"

namespace hayfield {

class MouseRecorderInputStrategy : public IInputStrategy {
public:
    MouseRecorderInputStrategy();
    ~MouseRecorderInputStrategy() override { Dispose(); }

    bool IsRecording() const { return _isRecording; }
    bool IsSimulating() const { return _isSimulating; }
    void StartRecording();
    void StopRecording();
    void StartSimulation(float speed);
    void StopSimulation();
    void Dispose();

    MouseRecords GetRecords() const;
    // Both sample lists at once.
    void SetRecords(MouseRecords records);

    // Writes the document of both sample lists to `filePath` (atomically) and returns it as a
    // text resource; nullptr (and an error line naming the file) when it cannot be written. An
    // empty path writes nothing and returns the document held in memory only.
    std::shared_ptr<engine::TextAsset> Save(const std::string& filePath);
    // Set both sample lists from a document file or text resource. A document that cannot be read
    // or is not valid is refused with an error line naming the file and the fault, and the samples
    // stay as they were; returns whether the samples were replaced. An empty resource leaves them.
    bool Load(const std::string& filePath);
    bool Load(const std::shared_ptr<engine::TextAsset>& recordsData);
    // The last refusal's message ("" after a success).
    const std::string& lastError() const { return _lastError; }

    MouseClickRecorderInputStrategy& clickRecorder() { return *_clickRecorderStrategy; }
    MouseMoveRecorderInputStrategy& moveRecorder() { return *_moveRecorderStrategy; }

    engine::Vector3 mousePosition() override { return _moveRecorderStrategy->GetMousePosition(); }
    bool GetMouseButton(int button) override { return _clickRecorderStrategy->GetMouseButton(button); }
    bool GetMouseButtonDown(int button) override { return _clickRecorderStrategy->GetMouseButtonDown(button); }
    bool GetMouseButtonUp(int button) override { return _clickRecorderStrategy->GetMouseButtonUp(button); }
    bool GetKey(engine::KeyCode key) override { return _engine.GetKey(key); }
    bool GetKeyDown(engine::KeyCode key) override { return _engine.GetKeyDown(key); }
    bool GetKeyUp(engine::KeyCode key) override { return _engine.GetKeyUp(key); }

private:
    bool LoadText(const std::string& text, const std::string& source);

    const std::unique_ptr<MouseClickRecorderInputStrategy> _clickRecorderStrategy;
    const std::unique_ptr<MouseMoveRecorderInputStrategy> _moveRecorderStrategy;
    bool _isRecording = false;
    bool _isSimulating = false;
    std::string _lastError;
    DefaultInputStrategy _engine;
};

}  // namespace hayfield
