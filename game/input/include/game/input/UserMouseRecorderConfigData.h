#pragma once
// The recorder controller's settings, a JSON data asset (assets/Data/UserMouseRecorderConfig.json):
//   {"MouseRecordingSpeed": 1, "MouseSimulateSpeed": 1}
// RecordsData lives in memory only: the document the last recording saved, or one read from the
// recording folder; the asset file is never written.
#include <memory>
#include <string>

#include "engine/core/TextAsset.h"

namespace hayfield {

// The shipped settings asset.
inline constexpr const char* USER_MOUSE_RECORDER_CONFIG = "Data/UserMouseRecorderConfig";

class UserMouseRecorderConfigData {
public:
    std::shared_ptr<engine::TextAsset> RecordsData;

    float MouseRecordingSpeed() const { return _mouseRecordingSpeed; }
    float MouseSimulateSpeed() const { return _mouseSimulateSpeed; }

    UserMouseRecorderConfigData() = default;
    UserMouseRecorderConfigData(float recordingSpeed, float simulateSpeed)
        : _mouseRecordingSpeed(recordingSpeed), _mouseSimulateSpeed(simulateSpeed) {}

    // nullptr with `error` naming the source and the fault.
    static std::shared_ptr<UserMouseRecorderConfigData> Parse(const std::string& text, const std::string& source,
                                                              std::string& error);

private:
    float _mouseRecordingSpeed = 1;
    float _mouseSimulateSpeed = 1;
};

}  // namespace hayfield
