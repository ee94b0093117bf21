#pragma once
// What the SDK simulators share: their settings in the app configuration, their log files in the
// data folder, and the masking that keeps keys and ad unit ids out of logs and traces.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace sdk {

// `section` of the app configuration (assets/ProjectSettings/AppConfig.json under the runtime's
// asset root): an object, or null when the file or the section is missing (logged once per file).
nlohmann::json AppSettingsSection(const std::string& section);
// The app configuration file of the running runtime.
std::string AppSettingsPath();

// Appends "[frame N t=T] line" to `fileName` in the data folder; nothing for an in-memory one.
void AppendDataLog(const std::string& fileName, const std::string& line);
// Appends `line` as it stands (one JSON object, for instance) to `fileName` in the data folder.
void AppendDataLine(const std::string& fileName, const std::string& line);

// A secret with all but its last four characters hidden (all of it when short); the visible tail
// keeps only letters and digits, so nothing odd reaches a log line.
std::string MaskSecret(std::string_view secret);

}  // namespace sdk
