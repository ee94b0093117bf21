#include "game/input/UserMouseRecorderConfigData.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/input/RecordingDocument.h"

namespace hayfield {

namespace {
const bool g_loader = [] {
    engine::Resources::RegisterLoader<UserMouseRecorderConfigData>(
        {".json"},
        [](const std::string& full, const std::string&) -> std::shared_ptr<UserMouseRecorderConfigData> {
            std::string text, error;
            std::shared_ptr<UserMouseRecorderConfigData> c;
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
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = fmt::format("{}: not valid JSON (at byte {})", source, e.byte);
        return nullptr;
    }
    if (!j.is_object()) {
        error = source + ": expected a JSON object";
        return nullptr;
    }
    auto c = std::make_shared<UserMouseRecorderConfigData>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        float* slot = it.key() == "MouseRecordingSpeed" ? &c->_mouseRecordingSpeed
                      : it.key() == "MouseSimulateSpeed" ? &c->_mouseSimulateSpeed
                                                         : nullptr;
        if (!slot) {
            error = fmt::format("{}: unknown key \"{}\" (MouseRecordingSpeed, MouseSimulateSpeed)", source, it.key());
            return nullptr;
        }
        // A time scale of 0 or below would freeze or reverse the game while recording.
        if (!it->is_number() || it->get<float>() <= 0) {
            error = fmt::format("{}: {}: expected a time scale above 0, got {}", source, it.key(), it->dump());
            return nullptr;
        }
        *slot = it->get<float>();
    }
    return c;
}

}  // namespace hayfield
