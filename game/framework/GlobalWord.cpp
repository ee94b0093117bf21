/*
 * Reads the attribution key from the JSON config and keeps it for the life of the runtime.
 * AttributionKey's first call runs ReadAttributionKey on ConfigPath and stores the result; later
 * calls return the stored string. A key that is missing or malformed becomes an empty string,
 * after being logged and noted as a refusal.
 */
#include "game/framework/GlobalWord.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Refusals.h"
#include "engine/core/Resources.h"
#include "engine/core/serialize/JsonInput.h"
#include "engine/core/Runtime.h"
#include "libs/sdk/attribution/Attribution.h"

namespace hayfield {

namespace {

// Read once per runtime, so a test with its own asset root reads its own file.
struct KeyCache {
    // Unset means not read yet. A failed read is stored as an empty string, so the next
    // AttributionKey call neither reads the file nor logs the error again.
    std::optional<std::string> key;
};

}  // namespace

std::string GlobalWord::ConfigPath() {
    return engine::Resources::assetRoot() + "/ProjectSettings/AppConfig.json";
}

std::string GlobalWord::ReadAttributionKey(const std::string& configPath) {
    auto fail = [&](const std::string& why) {
        engine::Log::Error(fmt::format("{}: attribution.key: {}; install attribution is off", configPath, why));
        engine::Refusals::Note(configPath, "attribution.key: " + why);
        return std::string();
    };
    nlohmann::json doc;
    std::string error;
    engine::json_input::Limits limits;
    limits.maxBytes = 64 * 1024;  // a handful of settings
    if (!engine::json_input::ParseFile(configPath, configPath, doc, error, limits)) {
        // The parser's message can quote the file; name only the place, never the values.
        return fail("the file cannot be read or is not valid JSON");
    }
    if (!doc.is_object() || !doc.contains("attribution") || !doc["attribution"].is_object() ||
        !doc["attribution"].contains("key"))
        return fail("missing");
    const auto& value = doc["attribution"]["key"];
    if (!value.is_string()) return fail("not a string");
    std::string key = value.get<std::string>();
    // Only the length of a rejected key goes into the message, so its value stays out of the log.
    if (!sdk::attribution::Attribution::IsValidKey(key))
        return fail(fmt::format("malformed ({} characters; expected 32 upper-case letters and digits)", key.size()));
    return key;
}

const std::string& GlobalWord::AttributionKey() {
    auto& cache = engine::Runtime::Get().Service<KeyCache>();
    if (!cache.key) cache.key = ReadAttributionKey(ConfigPath());
    return *cache.key;
}

}  // namespace hayfield
