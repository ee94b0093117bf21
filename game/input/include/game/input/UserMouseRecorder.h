#pragma once
// UserMouseRecorder: pointer recording and replay for the person at the keyboard, in developer
// mode only. Q starts / stops a recording, P starts / stops a replay (read through NelInput).
// While one runs the facade reads through the recorder and the time scale is the configured speed.
// A finished recording is saved as <data folder>/Assets/External/Nel/UserMouseRecorder/Data/
// UserMouseRecord_<yyyyMMddHHmmss>.json (local time; _2, _3... when taken). The developer panel
// gets the same actions.
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/input/MouseRecorderInputStrategy.h"
#include "game/input/UserMouseRecorderConfigData.h"

namespace engine { template <class T> class TypeBuilder; }

namespace hayfield {

class UserMouseRecorder : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<UserMouseRecorder>& b);

    // The facade's shared default strategy, restored when a recording or replay stops.
    static std::shared_ptr<IInputStrategy> DefaultInputStrategy();
    // "UserMouseRecord_20240305140709.json" for 5 March 2024, 14:07:09.
    static std::string RecordFileName(const std::tm& localTime);
    // The recording folder under the data folder, with a trailing slash; empty while settings are
    // kept in memory (tests), where recordings stay in memory too.
    static std::string RecordFolder();
    // The newest recording file in the folder, or empty.
    static std::string NewestRecordFile();

    // The local time that names a recording (tests pin it).
    using Clock = std::function<std::tm()>;
    void SetClock(Clock clock) { _clock = std::move(clock); }
    // Set before the component wakes (an inactive object), as a scene would.
    void SetConfig(std::shared_ptr<UserMouseRecorderConfigData> config) { _config = std::move(config); }
    const std::shared_ptr<UserMouseRecorderConfigData>& config() const { return _config; }
    MouseRecorderInputStrategy* mouseRecorder() const { return _mouseRecorder.get(); }
    // The file the last recording was saved to ("" when none was written).
    const std::string& lastRecordPath() const { return _lastRecordPath; }

    void StartRecording();
    void StopRecording();
    // False (and nothing changes) when there is nothing to replay.
    bool StartSimulation();
    void StopSimulation();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::shared_ptr<MouseRecorderInputStrategy> _mouseRecorder;
    std::shared_ptr<UserMouseRecorderConfigData> _config;
    Clock _clock;
    std::string _lastRecordPath;
    std::vector<int> _devActions;
};

}  // namespace hayfield
