/*
 * Joins a click recorder and a move recorder into one mouse recorder. Starting, stopping and
 * disposing go to both, so the two lists cover the same session and replay at the same speed. Save
 * turns both lists into one JSON document, and both Load overloads end in LoadText, which parses
 * such a document and hands the lists back to the two recorders. Failures are logged and kept in
 * _lastError, which the next successful Save or load clears.
 */
#include "game/input/MouseRecorderInputStrategy.h"

#include "engine/core/Log.h"
#include "game/input/RecordingDocument.h"

namespace hayfield {

// Fixed makes replays keep the pointer's distance from the screen's centre relative to screen
// height, so a recording can be replayed on another aspect ratio.
MouseRecorderInputStrategy::MouseRecorderInputStrategy()
    : _clickRecorderStrategy(std::make_unique<MouseClickRecorderInputStrategy>()),
      _moveRecorderStrategy(std::make_unique<MouseMoveRecorderInputStrategy>(MouseMoveRecorderSimulatePositionType::Fixed)) {}

void MouseRecorderInputStrategy::StartRecording() {
    _isRecording = true;
    _clickRecorderStrategy->StartRecording();
    _moveRecorderStrategy->StartRecording();
}
void MouseRecorderInputStrategy::StopRecording() {
    _isRecording = false;
    _clickRecorderStrategy->StopRecording();
    _moveRecorderStrategy->StopRecording();
}
void MouseRecorderInputStrategy::StartSimulation(float speed) {
    _isSimulating = true;
    _clickRecorderStrategy->StartSimulation(speed);
    _moveRecorderStrategy->StartSimulation(speed);
}
void MouseRecorderInputStrategy::StopSimulation() {
    _isSimulating = false;
    _clickRecorderStrategy->StopSimulation();
    _moveRecorderStrategy->StopSimulation();
}
void MouseRecorderInputStrategy::Dispose() {
    _clickRecorderStrategy->Dispose();
    _moveRecorderStrategy->Dispose();
}

MouseRecords MouseRecorderInputStrategy::GetRecords() const {
    return {_clickRecorderStrategy->GetRecords(), _moveRecorderStrategy->GetRecords()};
}
void MouseRecorderInputStrategy::SetRecords(MouseRecords records) {
    _clickRecorderStrategy->SetRecords(std::move(records.ClickRecords));
    _moveRecorderStrategy->SetRecords(std::move(records.MoveRecords));
}

// An empty filePath skips the disk and gives the document only as an asset in memory. If the file
// cannot be written the result is null, even though the text was made; the records stay as they
// are.
std::shared_ptr<engine::TextAsset> MouseRecorderInputStrategy::Save(const std::string& filePath) {
    std::string text = recording::Write(GetRecords());
    if (!filePath.empty()) {
        std::string error;
        if (!recording::WriteFileAtomically(filePath, text, error)) {
            _lastError = "recording not saved: " + error;
            engine::Log::Error(_lastError);
            return nullptr;
        }
        engine::Log::Info("recording saved: " + filePath);
    }
    _lastError.clear();
    return std::make_shared<engine::TextAsset>(filePath, std::move(text));
}

bool MouseRecorderInputStrategy::Load(const std::string& filePath) {
    std::string text, error;
    if (!recording::ReadFile(filePath, text, error)) {
        _lastError = "recording refused: " + error;
        engine::Log::Error(_lastError);
        return false;
    }
    return LoadText(text, filePath);
}

bool MouseRecorderInputStrategy::Load(const std::shared_ptr<engine::TextAsset>& recordsData) {
    if (!recordsData) return false;
    // The second argument only names the source in error messages, so an asset without a path gets
    // a readable one.
    return LoadText(recordsData->text(), recordsData->path().empty() ? "the recording in memory" : recordsData->path());
}

// SetRecords runs only after the whole text has parsed, so a refused document leaves the current
// records of both recorders untouched.
bool MouseRecorderInputStrategy::LoadText(const std::string& text, const std::string& source) {
    std::string error;
    auto records = recording::Parse(text, source, error);
    if (!records) {
        _lastError = "recording refused: " + error;
        engine::Log::Error(_lastError);
        return false;
    }
    _lastError.clear();
    SetRecords(std::move(*records));
    return true;
}

}  // namespace hayfield
