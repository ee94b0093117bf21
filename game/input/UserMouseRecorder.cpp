/*
 * Lets a developer record the pointer and replay it, from the Q and P keys or from panel actions
 * that end in the same start and stop methods. Starting sets the configured time scale and injects
 * the shared recorder strategy into NelInput; stopping puts back a scale of 1 and the default
 * strategy. A stopped recording becomes a document in _config->RecordsData, which a later replay
 * loads. Awake has to create _mouseRecorder before these methods run, since they dereference it
 * and _config directly.
 */
#include "game/input/UserMouseRecorder.h"

#include <fmt/format.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/serialize/TypeRegistry.h"
#include "game/framework/DevActions.h"
#include "game/input/NelInput.h"
#include "game/input/RecordingDocument.h"

namespace hayfield {

namespace fs = std::filesystem;

namespace {
constexpr const char* RECORD_FOLDER = "Assets/External/Nel/UserMouseRecorder/Data/";

// localtime_r fills the caller's own tm instead of the shared buffer that localtime returns.
std::tm LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm;
}
}  // namespace

void UserMouseRecorder::Reflect(engine::TypeBuilder<UserMouseRecorder>& b) {
    b.Field("_config", &UserMouseRecorder::_config);
}

std::shared_ptr<IInputStrategy> UserMouseRecorder::DefaultInputStrategy() { return NelInput::defaultStrategy(); }

std::string UserMouseRecorder::RecordFileName(const std::tm& t) {
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 come out as 2024 and 03. The fixed
    // width of each part makes alphabetical order match time order, which NewestRecordFile relies
    // on.
    return fmt::format("UserMouseRecord_{:02}{:02}{:02}{:02}{:02}{:02}.json", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                       t.tm_hour, t.tm_min, t.tm_sec);
}

std::string UserMouseRecorder::RecordFolder() {
    std::string data = engine::PlayerPrefs::DataDir();
    if (data == ":memory:") return {};
    // RECORD_FOLDER has to stay relative, because joining an absolute path would drop the data
    // folder. Its trailing slash survives the join, and StopRecording appends the file name
    // straight to it.
    return (fs::path(data) / RECORD_FOLDER).string();
}

std::string UserMouseRecorder::NewestRecordFile() {
    std::string folder = RecordFolder();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return {};
    // The names sort by time.
    std::string best;
    // Directory entries come in no fixed order, so the largest matching name is kept. Of two files
    // from the same second, the one ending in _2 wins over the plain one, since '_' sorts after
    // '.'.
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::string name = e.path().filename().string();
        if (e.is_regular_file(ec) && name.starts_with("UserMouseRecord_") && name.ends_with(".json") && name > best)
            best = name;
    }
    return best.empty() ? std::string() : (fs::path(folder) / best).string();
}

void UserMouseRecorder::Awake() {
    // Without settings, or for a player, the recorder stays out of the way: a stray Q must never
    // change the time scale or write files.
    if (!_config || !engine::Runtime::Get().options().developerMode) {
        if (!_config) engine::Log::Warning("UserMouseRecorder: no _config; the recorder is off");
        SetEnabled(false);
        return;
    }
    _mouseRecorder = std::make_shared<MouseRecorderInputStrategy>();
}

void UserMouseRecorder::Start() {
    if (!_mouseRecorder) return;
    auto& dev = engine::Runtime::Get().Service<DevActions>();
    // The actions capture this, so their ids are kept for OnDestroy to remove them.
    _devActions.push_back(dev.Add("Recorder", "Start recording", [this] {
        if (_mouseRecorder->IsSimulating()) StopSimulation();
        if (_mouseRecorder->IsRecording()) return std::string("already recording");
        StartRecording();
        return std::string("recording");
    }));
    _devActions.push_back(dev.Add("Recorder", "Stop", [this] {
        if (_mouseRecorder->IsRecording()) {
            StopRecording();
            return _lastRecordPath.empty() ? std::string("recording kept in memory") : "saved " + _lastRecordPath;
        }
        if (_mouseRecorder->IsSimulating()) {
            StopSimulation();
            return std::string("replay stopped");
        }
        return std::string("nothing to stop");
    }));
    _devActions.push_back(dev.Add("Recorder", "Replay", [this] {
        // Stopping first saves the fresh samples, so the replay plays what was just recorded.
        if (_mouseRecorder->IsRecording()) StopRecording();
        if (_mouseRecorder->IsSimulating()) StopSimulation();
        return StartSimulation() ? std::string("replaying") : std::string("no recording to replay");
    }));
}

void UserMouseRecorder::Update() {
    if (!_mouseRecorder) return;
    // Both keys still answer during a replay, because the injected recorder passes key reads on to
    // the engine. Q during a replay ends it and goes straight on to a new recording.
    if (NelInput::GetKeyDown(engine::KeyCode::Q)) {
        if (_mouseRecorder->IsSimulating()) StopSimulation();
        if (_mouseRecorder->IsRecording())
            StopRecording();
        else
            StartRecording();
    }
    if (NelInput::GetKeyDown(engine::KeyCode::P)) {
        if (_mouseRecorder->IsRecording()) StopRecording();
        if (_mouseRecorder->IsSimulating())
            StopSimulation();
        else
            StartSimulation();
    }
}

void UserMouseRecorder::StartRecording() {
    // Samples carry game time, so at a speed of 0.5 ten real seconds are recorded as five.
    engine::Time::SetTimeScale(_config->MouseRecordingSpeed());
    _mouseRecorder->StartRecording();
    NelInput::InjectInputStrategy(_mouseRecorder);
    engine::Log::Info("UserMouseRecorder: recording");
}

void UserMouseRecorder::StopRecording() {
    engine::Time::SetTimeScale(1);
    _mouseRecorder->StopRecording();
    NelInput::InjectInputStrategy(DefaultInputStrategy());
    std::string folder = RecordFolder();
    std::string path;
    if (!folder.empty()) {
        // Two recordings stopped within one second must not overwrite each other.
        std::string name = RecordFileName(_clock ? _clock() : LocalNow());
        path = folder + name;
        std::error_code ec;
        // The 5 is the length of ".json": if UserMouseRecord_20240305140709.json exists, the next
        // tries end in 140709_2.json, then 140709_3.json. When exists fails it returns false,
        // which ends the search.
        for (int n = 2; fs::exists(path, ec); ++n)
            path = folder + name.substr(0, name.size() - 5) + "_" + std::to_string(n) + ".json";
    }
    // With an empty path Save only builds the document in memory. When writing fails it returns
    // null, which leaves both RecordsData and _lastRecordPath empty.
    _config->RecordsData = _mouseRecorder->Save(path);
    _lastRecordPath = _config->RecordsData ? path : std::string();
}

bool UserMouseRecorder::StartSimulation() {
    // Nothing recorded in this run yet: the newest recording on disk.
    if (!_config->RecordsData && _mouseRecorder->GetRecords().ClickRecords.empty()) {
        std::string newest = NewestRecordFile();
        std::string text, error;
        if (!newest.empty() && recording::ReadFile(newest, text, error))
            _config->RecordsData = std::make_shared<engine::TextAsset>(newest, std::move(text));
    }
    // An empty RecordsData leaves the recorder's samples as they were, so a recording whose save
    // failed can still be replayed from memory.
    _mouseRecorder->Load(_config->RecordsData);
    engine::Time::SetTimeScale(_config->MouseSimulateSpeed());
    // The replay's own speed stays at 1 because the time scale already sets the pace: at a scale
    // of 2, a real frame of 0.016 s steps the replay by 0.032 s.
    _mouseRecorder->StartSimulation(1);
    NelInput::InjectInputStrategy(_mouseRecorder);
    auto records = _mouseRecorder->GetRecords();
    engine::Log::Info(fmt::format("UserMouseRecorder: replaying {} samples", records.ClickRecords.size()));
    return !records.ClickRecords.empty() || !records.MoveRecords.empty();
}

void UserMouseRecorder::StopSimulation() {
    engine::Time::SetTimeScale(1);
    _mouseRecorder->StopSimulation();
    NelInput::InjectInputStrategy(DefaultInputStrategy());
}

void UserMouseRecorder::OnDestroy() {
    if (_mouseRecorder) {
        // A recording cut short by a scene change or quitting is still saved, not lost.
        if (_mouseRecorder->IsRecording()) StopRecording();
        _mouseRecorder->Dispose();
    }
    if (auto* dev = engine::Runtime::Get().FindService<DevActions>())
        for (int id : _devActions) dev->Remove(id);
    _devActions.clear();
    // StopRecording has already reset the scale if a recording was running; for a replay cut short
    // here, this line does it.
    engine::Time::SetTimeScale(1);
}

}  // namespace hayfield

HF_REGISTER_COMPONENT(hayfield::UserMouseRecorder)
