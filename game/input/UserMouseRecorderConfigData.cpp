/*
 * Registers a JSON loader for the recorder settings during static initialisation and turns the
 * text into a settings object. The loader reads the file, hands its text to Parse, and logs one
 * error if either step fails. Parse gives back a complete object or null, so a partly filled one
 * never gets out.
 */
#include "game/input/UserMouseRecorderConfigData.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/serialize/JsonInput.h"
#include "game/input/RecordingDocument.h"

namespace hayfield {

namespace {
// The variable exists so that its initialiser runs the registration; the value is not read.
const bool g_loader = [] {
    engine::Resources::RegisterLoader<UserMouseRecorderConfigData>(
        {".json"},
        [](const std::string& full, const std::string&) -> std::shared_ptr<UserMouseRecorderConfigData> {
            std::string text, error;
            std::shared_ptr<UserMouseRecorderConfigData> c;
            // Reading and parsing report through the same error string, so the log line below
            // serves both.
            if (recording::ReadFile(full, text, error)) c = UserMouseRecorderConfigData::Parse(text, full, error);
            if (!c) engine::Log::Error("recorder settings refused: " + error);
            return c;
        },
        "UserMouseRecorderConfigData");
    return true;
}();
}  // namespace

std::shared_ptr<UserMouseRecorderConfigData> UserMouseRecorderConfigData::Parse(const std::string& text,
                                                                                const std::string& source,
                                                                                std::string& error) {
    nlohmann::json j;
    if (!engine::json_input::ParseText(text, source, j, error)) return nullptr;
    if (!j.is_object()) {
        error = source + ": expected a JSON object";
        return nullptr;
    }
    // A key absent from the file keeps the value the new object starts with, so {} is accepted.
    auto c = std::make_shared<UserMouseRecorderConfigData>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        float* slot = it.key() == "MouseRecordingSpeed" ? &c->_mouseRecordingSpeed
                      : it.key() == "MouseSimulateSpeed" ? &c->_mouseSimulateSpeed
                                                         : nullptr;
        // Refusing unknown keys means a misspelt name is reported instead of quietly leaving the
        // initial speed in place.
        if (!slot) {
            error = fmt::format("{}: unknown key \"{}\" (MouseRecordingSpeed, MouseSimulateSpeed)", source, it.key());
            return nullptr;
        }
        // A time scale of 0 or below would freeze or reverse the game while recording.
        float scale = 0;
        // 0.5 and 100 pass, while 0, -1 and 100.5 are refused. The slot is written only after this
        // check.
        if (!engine::json_input::ToFloat(*it, scale) || scale <= 0 || scale > 100) {
            error = fmt::format("{}: {}: expected a time scale above 0 (at most 100), got {}", source, it.key(),
                                engine::json_input::Brief(*it));
            return nullptr;
        }
        *slot = scale;
    }
    return c;
}

}  // namespace hayfield
